#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"

namespace engine {

class Node;

// The other side of the bridge (the phone's host, the desktop stand-in, a test's scripted peer).
class BridgePeer {
  public:
    virtual ~BridgePeer() = default;
    // A method the game sent, with its parameters serialised as a JSON object of strings.
    virtual void onMethod(const std::string& method, const std::string& paramsJson) = 0;
};

// The message bridge. The game sends named methods with string maps and registers named callbacks in groups;
// the peer answers by calling a callback by name. A call runs the first registration with that name, once,
// as an action of its target node: deferred to the next action update and held while that node's actions are
// paused. A name with no registration, or a call after its group was removed, is ignored.
class Bridge {
  public:
    using Callback = std::function<void(Node* target, const Value& value)>;
    using Params = std::map<std::string, std::string>;

    // Sees every call as it is delivered on the game thread, whether a registration takes it or not.
    class Observer {
      public:
        virtual ~Observer() = default;
        virtual void onCallDelivered(const std::string& name, const Value& value) = 0;
    };

    Bridge();
    ~Bridge();

    void setPeer(BridgePeer* peer) { peer_ = peer; }

    // Sends a method to the peer (game thread). Without a peer it goes nowhere.
    void send(const std::string& method, const Params& params = {});
    // The registration holds its target until its group is removed. A null target registers nothing.
    void registerCallback(const std::string& group, const std::string& name, Callback callback, Node* target);
    // Drops every registration of the group, releasing their targets; calls already handed over for them are
    // ignored.
    void removeGroup(const std::string& group);
    // True while some group holds a registration with the name.
    bool hasRegistration(const std::string& name) const;

    // The peer calls a callback (any thread). `valueJson` is the value as JSON text: an object of its
    // parameters, or any other JSON value; text that is not JSON is delivered as a non-map (empty) value.
    void call(const std::string& name, const std::string& valueJson);
    void call(const std::string& name, const char* valueJson) { call(name, std::string(valueJson)); }
    // Same, with a value already built (game thread or any thread).
    void call(const std::string& name, const Value& value);

    // Turns calls handed over since the last frame into actions on their targets (game thread; the stage runs
    // it at the start of each step).
    void deliverCalls();

    // Reading an answer: a map's entry as text (strings as they are, numbers in decimal, booleans "true" or
    // "false"); a missing entry, an object or array entry, or a non-map value reads "".
    static std::string readString(const Value& value, const std::string& key);
    // The JSON object of a parameter map, as send() hands it to the peer.
    static std::string toJson(const Params& params);
    // The value of JSON text as call() delivers it: objects become maps; text that is not JSON is Null.
    static Value parseJson(const std::string& json);
    // A parameter map back from its JSON object (for peers): string entries as they are, numbers and
    // booleans printed, other entries and anything that is not an object read empty.
    static Params paramsFromJson(const std::string& json);

    // Drops every registration and every call not yet delivered.
    void clear();

    // One observer at a time; null removes it. It must outlive its registration.
    void setObserver(Observer* observer) { observer_ = observer; }
    // While set, calls from the peer (call()) are dropped; only inject() reaches the game. A replay uses it
    // so that the answers the game sees are the recorded ones.
    void setPeerCallsIgnored(bool ignored);
    // Hands a call over for the next delivery, even while peer calls are ignored (game thread).
    void inject(const std::string& name, const Value& value);
    // A value as compact JSON text (one line), as parseJson reads it back.
    static std::string valueToJson(const Value& value);

  private:
    // What a registration runs. Pending deliveries hold it weakly, so removing the group disarms them.
    struct Handler {
        Callback callback;
        RefPtr<Node> target;
    };
    struct Registration {
        std::string group;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    struct PendingCall {
        std::string name;
        Value value;
    };
    void queue(const std::string& name, const Value& value);

    BridgePeer* peer_ = nullptr;
    Observer* observer_ = nullptr;
    bool peerCallsIgnored_ = false;
    std::vector<Registration> registrations_;
    std::mutex mutex_;
    std::vector<PendingCall> pending_;
    std::vector<PendingCall> delivering_;  // game thread only; keeps its storage between frames
};

}  // namespace engine
