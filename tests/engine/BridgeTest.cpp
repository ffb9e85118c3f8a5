/*
 * Tests the message bridge between the game and its host in both directions. A call from the host
 * is queued, turned into an action on the registered target node at the start of a stage step, and
 * run by that node's action processing, so pausing the node holds it back. Messages the other way
 * go to a peer as a method name and a JSON text. The fixture joins the bridge to a stage with a
 * pre-step hook, and the tests move time on by stepping that stage. Removal of registrations at
 * awkward moments gets the most attention, since pending calls can outlive them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/bridge/Bridge.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

using engine::Bridge;
using engine::Node;
using engine::RefPtr;
using engine::Value;

namespace {

// Stands in for the host: it stores each message in arrival order, so a test can check the method
// and the exact JSON text. The bridge gets a plain pointer to it.
class RecordingPeer : public engine::BridgePeer {
  public:
    void onMethod(const std::string& method, const std::string& paramsJson) override {
        received.emplace_back(method, paramsJson);
    }
    std::vector<std::pair<std::string, std::string>> received;
};

// One run of a callback. The node is a bare pointer and is not kept alive by the record.
struct Delivery {
    Node* target;
    Value value;
};

class BridgeTest : public ::testing::Test {
  protected:
    BridgeTest() {
        // Queued calls become actions before the stage runs its actions, which is why a single
        // step is enough to see a callback run.
        stage.addPreStepHook([this] { bridge.deliverCalls(); });
        scene = engine::Scene::create();
        stage.runWithScene(scene.get());
        target = Node::create();
        scene->addChild(target.get());
    }
    ~BridgeTest() override {
        // Registrations hold their targets and callbacks, so they are dropped before the stage
        // lets go of the scene.
        bridge.clear();
        stage.reset();
    }

    // The callback holds a reference to the vector, which must outlive every step in which the
    // callback can still run.
    Bridge::Callback recorder(std::vector<Delivery>& into) {
        return [&into](Node* node, const Value& value) { into.push_back({node, value}); };
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) stage.step(1.0f / 60);
    }

    engine::Stage stage;
    Bridge bridge;
    RefPtr<engine::Scene> scene;
    RefPtr<Node> target;
};

TEST_F(BridgeTest, CallRunsOnceAsAnActionOfItsTargetInTheNextStep) {
    std::vector<Delivery> got;
    bridge.registerCallback("showadGroup", "isCanShowAdFullScreen", recorder(got), target.get());
    bridge.call("isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    EXPECT_TRUE(got.empty()) << "nothing runs on the caller's thread";
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, target.get());
    EXPECT_EQ(Bridge::readString(got[0].value, "isCanShow"), "false");
    // Further frames must not repeat the call: it is an action that runs once.
    step(3);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(BridgeTest, CallMadeDuringAFrameWaitsForTheNextFrame) {
    std::vector<Delivery> second;
    // The first callback calls the bridge while the frame's actions are running. That call misses
    // this frame's delivery and waits for the hook of the next step, so callbacks that call each
    // other cannot keep one frame going forever.
    bridge.registerCallback(
        "g", "first", [this](Node*, const Value&) { bridge.call("second", Value()); }, target.get());
    bridge.registerCallback("g", "second", recorder(second), target.get());
    bridge.call("first", Value());
    step();
    EXPECT_TRUE(second.empty());
    step();
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(BridgeTest, HeldWhileTheTargetsActionsArePaused) {
    std::vector<Delivery> got;
    RefPtr<Node> other = Node::create();
    scene->addChild(other.get());
    bridge.registerCallback("g", "onPaused", recorder(got), target.get());
    bridge.registerCallback("g", "onOther", recorder(got), other.get());
    target->pauseActions();
    bridge.call("onPaused", "{}");
    bridge.call("onOther", "{}");
    // Five frames pass and the paused node's call is neither run nor lost, nor does it hold up the
    // call to the other node.
    step(5);
    ASSERT_EQ(got.size(), 1u) << "only the call to the running node goes through";
    EXPECT_EQ(got[0].target, other.get());
    target->resumeActions();
    step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].target, target.get());
}

TEST_F(BridgeTest, IgnoredOnceTheGroupIsRemoved) {
    std::vector<Delivery> got;
    bridge.registerCallback("RateGameSelectors", "callBackRequestGame", recorder(got), target.get());
    bridge.removeGroup("RateGameSelectors");
    EXPECT_FALSE(bridge.hasRegistration("callBackRequestGame"));
    bridge.call("callBackRequestGame", R"({"callbackRate":"rate"})");
    step(2);
    EXPECT_TRUE(got.empty());

    // Already turned into a held action when the group goes: the action must do nothing.
    bridge.registerCallback("RateGameSelectors", "callBackRequestGame", recorder(got), target.get());
    // Pausing the target lets the step create the action without running it, so the removal falls
    // between the two.
    target->pauseActions();
    bridge.call("callBackRequestGame", R"({"callbackRate":"rate"})");
    step();
    bridge.removeGroup("RateGameSelectors");
    target->resumeActions();
    step(2);
    EXPECT_TRUE(got.empty());
}

TEST_F(BridgeTest, RemovedGroupFreesItsTargetAndThePendingCallTouchesNothingFreed) {
    bool ran = false;
    RefPtr<Node> owned = Node::create();
    scene->addChild(owned.get());
    RefPtr<Node> captured = Node::create();  // freed with the registration's callback
    bridge.registerCallback(
        "menu", "cb", [&ran, captured](Node*, const Value&) { ran = captured != nullptr; }, owned.get());
    owned->pauseActions();
    bridge.call("cb", "{}");
    step();  // the call is now an action held on `owned`
    // From here on the registration holds the last reference to the target, as the tree and the
    // local pointers give theirs up.
    owned->removeFromParentAndCleanup(false);
    owned.reset();
    captured.reset();
    bridge.removeGroup("menu");  // frees the target (held by nothing else now) and the callback
    // The callback would read its own captured pointer, so running it after the removal would also
    // touch freed memory.
    step(3);
    EXPECT_FALSE(ran);
}

TEST_F(BridgeTest, FirstRegistrationWithTheNameWins) {
    std::vector<Delivery> a, b;
    bridge.registerCallback("one", "cb", recorder(a), target.get());
    bridge.registerCallback("two", "cb", recorder(b), target.get());
    // One call goes to one registration, the earliest with that name. A name that nobody
    // registered is dropped without an error.
    bridge.call("cb", "{}");
    bridge.call("nobodyListens", "{}");
    step();
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 0u);
    // With the first registration gone, the later one of the same name takes over.
    bridge.removeGroup("one");
    EXPECT_TRUE(bridge.hasRegistration("cb"));
    bridge.call("cb", "{}");
    step();
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);
}

TEST_F(BridgeTest, CallbackMayRemoveItsOwnGroup) {
    int runs = 0;
    bridge.registerCallback(
        "RateGameSelectors", "callBackRequestGame",
        [this, &runs, keep = RefPtr<Node>(Node::create())](Node*, const Value&) {
            ++runs;
            bridge.removeGroup("RateGameSelectors");  // destroys this very callback
        },
        target.get());
    bridge.call("callBackRequestGame", "{}");
    // Both calls are queued before the step, so the second is already pending when the first
    // removes the group.
    bridge.call("callBackRequestGame", "{}");
    step(2);
    EXPECT_EQ(runs, 1) << "the second call finds the group gone";
}

TEST_F(BridgeTest, CallsFromOtherThreadsAllArrive) {
    std::vector<Delivery> got;
    bridge.registerCallback("g", "cb", recorder(got), target.get());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 50; ++i) bridge.call("cb", R"({"n":"1"})");
        });
    // All threads are joined before the step, so the queue is complete: 4 threads with 50 calls
    // each give 200 deliveries in one frame.
    for (std::thread& t : threads) t.join();
    step();
    EXPECT_EQ(got.size(), 200u);
}

// A host may send the answer's entries as JSON strings, booleans or numbers; all read as their text.
TEST(BridgeValueTest, AnswersReadAsStringsAndAnythingElseReadsEmpty) {
    // Each pair is the host's answer and the text expected for isCanShow. The unsigned value
    // 18446744073709551615 does not fit a signed 64-bit integer and ends at its maximum,
    // 9223372036854775807. A whole double loses its fraction, so 2.0 reads as 2. Null, lists and
    // nested maps read as empty, as does text that fails to parse. The last entry nests 100000
    // lists, which would exhaust the stack of a parser or destructor that recursed without a
    // limit.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"isCanShow":"false"})", "false"},
        {R"({"isCanShow":"true","x":"y"})", "true"},
        {R"({})", ""},
        {R"({"other":"false"})", ""},
        {R"({"isCanShow":5})", "5"},
        {R"({"isCanShow":false})", "false"},
        {R"({"isCanShow":true})", "true"},
        {R"({"isCanShow":-12})", "-12"},
        {R"({"isCanShow":18446744073709551615})", "9223372036854775807"},
        {R"({"isCanShow":1.5})", "1.5"},
        {R"({"isCanShow":2.0})", "2"},
        {R"({"isCanShow":-0.25})", "-0.25"},
        {R"({"isCanShow":1e20})", "1e+20"},
        {R"({"isCanShow":null})", ""},
        {R"({"isCanShow":[false]})", ""},
        {R"({"isCanShow":{"deep":"x"}})", ""},
        {R"("false")", ""},
        {R"(["false"])", ""},
        {"null", ""},
        {"", ""},
        {"not json", ""},
        {R"({"isCanShow":"false")", ""},
        {"{\"isCanShow\":\"\xff\"}", ""},
        {std::string(100000, '[') + std::string(100000, ']'), ""},
    };
    for (const auto& [json, expected] : cases) {
        // Only the first 40 characters go into the failure message, as the deeply nested case is
        // 200000 long.
        SCOPED_TRACE(json.substr(0, 40));
        Value v = Bridge::parseJson(json);
        EXPECT_EQ(Bridge::readString(v, "isCanShow"), expected);
    }
    EXPECT_FALSE(Bridge::parseJson("not json").isMap());
    EXPECT_TRUE(Bridge::parseJson("{}").isMap());
    EXPECT_EQ(Bridge::readString(Value("text"), "isCanShow"), "");
}

TEST(BridgeSendTest, ParamsReachThePeerAsAJsonObjectOfStrings) {
    Bridge bridge;
    // This message is dropped rather than kept for a later peer, which is why the count below is 3
    // and not 4.
    bridge.send("loadAdFullScreen");  // no peer yet: goes nowhere
    RecordingPeer peer;
    bridge.setPeer(&peer);
    bridge.send("submitHighScoreLeaderboard", {{"key_heighScore", "0"}, {"key_levelGame", "12"}});
    bridge.send("hideAdBanner");
    bridge.send("moreGame", {{"IdMoreGame", "say \"hi\"\n\\ \xc3\xa9 \xff"}});
    ASSERT_EQ(peer.received.size(), 3u);

    EXPECT_EQ(peer.received[0].first, "submitHighScoreLeaderboard");
    auto j = nlohmann::json::parse(peer.received[0].second);
    EXPECT_EQ(j, (nlohmann::json{{"key_heighScore", "0"}, {"key_levelGame", "12"}}));
    EXPECT_EQ(peer.received[1].second, "{}");
    // The last argument turns exceptions off, so bad JSON would show up as a value that is not an
    // object.
    auto odd = nlohmann::json::parse(peer.received[2].second, nullptr, false);
    ASSERT_TRUE(odd.is_object()) << "text that is not UTF-8 still gives valid JSON";
    // The first 9 characters end with the newline. They are compared alone because the invalid
    // byte at the end cannot come back unchanged.
    EXPECT_EQ(odd["IdMoreGame"].get<std::string>().substr(0, 9), "say \"hi\"\n");
    EXPECT_EQ(Bridge::paramsFromJson(peer.received[0].second),
              (Bridge::Params{{"key_heighScore", "0"}, {"key_levelGame", "12"}}));
}

}  // namespace
