#pragma once

#include <string>
#include <vector>

#include "engine/bridge/Bridge.h"

namespace torvek::test {

// The host side of the bridge in tests: records every method the game sends and answers the ones a test
// scripted, the way the phone's host would (the answer is handed to the bridge and delivered next frame).
class ScriptedBridgePeer : public engine::BridgePeer {
  public:
    struct Message {
        std::string method;
        engine::Bridge::Params params;  // the JSON object read back as strings
        std::string json;               // exactly what the game sent
    };

    explicit ScriptedBridgePeer(engine::Bridge& bridge) : bridge_(bridge) {}

    void onMethod(const std::string& method, const std::string& paramsJson) override;

    // Every time `method` arrives, calls `callback` with `valueJson`.
    void answer(const std::string& method, const std::string& callback, const std::string& valueJson = "{}");
    // Only the next time `method` arrives (queued answers are used before standing ones).
    void answerOnce(const std::string& method, const std::string& callback,
                    const std::string& valueJson = "{}");
    void clearAnswers();
    // Calls a callback right now, as the host would on its own (delivered at the next step).
    void call(const std::string& callback, const std::string& valueJson = "{}");

    const std::vector<Message>& sent() const { return sent_; }
    // The method names in the order they were sent.
    std::vector<std::string> methods() const;
    int count(const std::string& method) const;
    bool wasSent(const std::string& method) const { return count(method) > 0; }
    // The latest message with that name, or null.
    const Message* last(const std::string& method) const;
    void clearSent() { sent_.clear(); }

  private:
    struct Answer {
        std::string method;
        std::string callback;
        std::string valueJson;
        bool once;
    };
    engine::Bridge& bridge_;
    std::vector<Message> sent_;
    std::vector<Answer> answers_;
};

}  // namespace torvek::test
