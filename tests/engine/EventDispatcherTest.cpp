/*
 * Feeds touches and keys into the event dispatcher of a real stage and checks which listeners are
 * called and in what order. The listeners append short strings such as "popup:began" to one log
 * shared through the fixture, and take() empties that log, so an expectation covers just the input
 * sent since the previous take(). Nodes must hang under the running scene for their scene-graph
 * listeners to be served. Registration order, priorities and claims all show up as the order or
 * absence of entries.
 */
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

using namespace engine;
using Log = std::vector<std::string>;
using Phase = EventDispatcher::TouchPhase;

namespace {

class EventDispatcherTest : public ::testing::Test {
  protected:
    // The reference is taken from the stage while the members are being initialised, so `stage`
    // has to stay declared above `dispatcher`.
    EventDispatcherTest() : dispatcher(stage.getEventDispatcher()) {
        scene = Scene::create();
        stage.runWithScene(scene.get());
    }
    // The body of the destructor runs before members are destroyed, so the stage is reset while
    // the log that the handlers write to still exists.
    ~EventDispatcherTest() override { stage.reset(); }

    // A one-by-one listener logging "<name>:<phase>"; it claims the touches `claims` accepts.
    RefPtr<TouchOneByOneListener> oneByOne(const std::string& name, bool swallow,
                                           std::function<bool(const Touch&)> claims = nullptr) {
        RefPtr<TouchOneByOneListener> l = TouchOneByOneListener::create();
        l->swallowTouches = swallow;
        // The name and predicate are captured by value because the listener outlives this call.
        // The entry is logged before the predicate is asked, so a refused touch still leaves a
        // "began" but no later phase.
        l->onTouchBegan = [this, name, claims](Touch* t) {
            log.push_back(name + ":began");
            // An empty predicate claims every touch.
            return !claims || claims(*t);
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    RefPtr<TouchAllAtOnceListener> allAtOnce(const std::string& name) {
        RefPtr<TouchAllAtOnceListener> l = TouchAllAtOnceListener::create();
        // Builds one handler per phase. Only the pointer `phase` is captured, which works because
        // the callers below pass string literals. The number after the "x" is how many touches
        // came in that one call, so two touches together would log "beganx2".
        auto logAll = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& ts) {
                log.push_back(name + ":" + phase + "x" + std::to_string(ts.size()));
            };
        };
        l->onTouchesBegan = logAll("began");
        l->onTouchesMoved = logAll("moved");
        l->onTouchesEnded = logAll("ended");
        return l;
    }
    RefPtr<Node> addNode(Node* parent = nullptr) {
        // Without a parent the node goes straight under the scene. Siblings added later lie on top
        // of earlier ones, which the ordering test depends on.
        RefPtr<Node> n = Node::create();
        (parent ? parent : scene.get())->addChild(n.get());
        return n;
    }
    // Sends a batch of one touch. The id is what ties a Moved or Ended to its Began, so a test
    // must repeat the same id for one finger and take a fresh one for the next.
    void touch(Phase phase, int id, float x, float y = 240) {
        Touch t;
        t.id = id;
        t.location = Vec2(x, y);
        dispatcher.dispatchTouches(phase, {t});
    }
    Log take() {
        Log out;
        // Swapping with an empty vector hands over the entries and clears the log in one step.
        out.swap(log);
        return out;
    }

    Stage stage;
    EventDispatcher& dispatcher;
    RefPtr<Scene> scene;
    Log log;
};

TEST_F(EventDispatcherTest, FixedPrioritiesLowestFirstThenRegistrationThenTheSceneGraphTopmostFirst) {
    RefPtr<Node> low = addNode();
    RefPtr<Node> lowChild = addNode(low.get());
    RefPtr<Node> later = addNode();
    RefPtr<Node> high = addNode();
    // The raised global z-order puts this node in front of all the others, whatever their place in
    // the tree.
    high->setGlobalZOrder(10);

    // Registered out of serving order on purpose.
    dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("low", false).get(), low.get());
    dispatcher.addEventListenerWithFixedPriority(oneByOne("pad-999", false).get(), -999);
    dispatcher.addEventListenerWithFixedPriority(oneByOne("popupA-2000", false).get(), -2000);
    dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("high", false).get(), high.get());
    dispatcher.addEventListenerWithFixedPriority(oneByOne("button-1000", false).get(), -1000);
    dispatcher.addEventListenerWithFixedPriority(oneByOne("popupB-2000", false).get(), -2000);
    dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("lowChild", false).get(), lowChild.get());
    // An all-at-once listener takes its place by priority among the one-by-one ones: -1500 falls
    // between -2000 and -1000.
    dispatcher.addEventListenerWithFixedPriority(allAtOnce("all-1500").get(), -1500);
    dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("later", false).get(), later.get());
    dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("later2", false).get(), later.get());

    touch(Phase::Began, 1, 10);
    // Fixed priorities rise from -2000 to -999, with popupA before popupB because it was
    // registered first. Then come the nodes from the top down: high by its z-order, later above
    // its earlier sibling low, and lowChild above its own parent.
    EXPECT_EQ(take(), (Log{"popupA-2000:began", "popupB-2000:began", "all-1500:beganx1", "button-1000:began",
                           "pad-999:began", "high:began", "later:began", "later2:began", "lowChild:began",
                           "low:began"}));
    touch(Phase::Ended, 1, 10);
    // None of the ten swallows and the one-by-one ones all claimed the touch, so the end reaches
    // every one of them.
    EXPECT_EQ(take().size(), 10u);

    // Scene-graph listeners are served only while their node is running and visible up its parents.
    low->setVisible(false);
    later->removeFromParent();
    touch(Phase::Began, 2, 10);
    EXPECT_EQ(take(), (Log{"popupA-2000:began", "popupB-2000:began", "all-1500:beganx1", "button-1000:began",
                           "pad-999:began", "high:began"}));
}

TEST_F(EventDispatcherTest, AClaimingSwallowerKeepsItsTouchFromEveryoneServedAfterIt) {
    RefPtr<Node> stick = addNode();
    // Only asked at Began: once a touch is claimed, its later positions play no part in who gets
    // it.
    auto leftHalf = [](const Touch& t) { return t.location.x < 400; };
    dispatcher.addEventListenerWithFixedPriority(oneByOne("watch", false).get(), -3000);
    dispatcher.addEventListenerWithFixedPriority(oneByOne("popup", true, leftHalf).get(), -2000);
    RefPtr<TouchOneByOneListener> button = oneByOne("button", true);
    dispatcher.addEventListenerWithFixedPriority(button.get(), -1000);
    dispatcher.addEventListenerWithSceneGraphPriority(allAtOnce("joystick").get(), stick.get());

    touch(Phase::Began, 1, 100);
    touch(Phase::Moved, 1, 120);
    touch(Phase::Ended, 1, 130);
    // The watcher claims without swallowing, so the popup is still asked. The popup claims at x =
    // 100 and swallows, so neither the button nor the joystick hears of touch 1.
    EXPECT_EQ(take(), (Log{"watch:began", "popup:began", "watch:moved", "popup:moved", "watch:ended",
                           "popup:ended"}));

    // Not claimed by the popup, the touch goes on to the button, which swallows it in every phase.
    touch(Phase::Began, 2, 600);
    touch(Phase::Moved, 2, 610);
    touch(Phase::Cancelled, 2, 610);
    EXPECT_EQ(take(), (Log{"watch:began", "popup:began", "button:began", "watch:moved", "button:moved",
                           "watch:cancelled", "button:cancelled"}));

    // With no swallower claiming it, the all-at-once listener gets the touch; moves of a touch that is not
    // down are ignored.
    button->setEnabled(false);
    touch(Phase::Moved, 9, 600);
    touch(Phase::Began, 3, 600);
    touch(Phase::Ended, 3, 600);
    EXPECT_EQ(take(),
              (Log{"watch:began", "popup:began", "joystick:beganx1", "watch:ended", "joystick:endedx1"}));

    // One batch of two touches: the swallowed one is kept from the joystick, the other reaches it.
    Touch left, right;
    left.id = 4;
    left.location = Vec2(100, 100);
    right.id = 5;
    right.location = Vec2(700, 100);
    // Each one-by-one listener is offered both touches before the next listener has its turn. The
    // joystick is called once with what is left, touch 5 alone, since the popup swallowed touch 4
    // at x = 100.
    dispatcher.dispatchTouches(Phase::Began, {left, right});
    EXPECT_EQ(take(), (Log{"watch:began", "watch:began", "popup:began", "popup:began", "joystick:beganx1"}));
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedInAHandlerChangeOnlyLaterDispatches) {
    RefPtr<TouchOneByOneListener> first = oneByOne("first", false);
    RefPtr<TouchOneByOneListener> second = oneByOne("second", false);
    RefPtr<TouchOneByOneListener> newcomer = oneByOne("newcomer", false);
    // Replaces the logging handler with one that changes the listener list while the dispatcher is
    // going through it.
    first->onTouchBegan = [&](Touch*) {
        log.push_back("first:began");
        // `second` is still waiting for its turn in this same dispatch, and being removed now must
        // cost it that turn.
        dispatcher.removeEventListener(second.get());
        dispatcher.removeEventListener(first.get());
        dispatcher.addEventListenerWithFixedPriority(newcomer.get(), -3000);
        dispatcher.addEventListenerWithFixedPriority(newcomer.get(), -3000);  // already registered: once
        return true;
    };
    dispatcher.addEventListenerWithFixedPriority(first.get(), -2000);
    dispatcher.addEventListenerWithFixedPriority(second.get(), -1000);

    touch(Phase::Began, 1, 10);
    EXPECT_EQ(take(), (Log{"first:began"})) << "removed in the handler: gets nothing more; added: not yet";
    // The newcomer never saw touch 1 begin, so it has no claim on it and its end is silent too.
    touch(Phase::Ended, 1, 10);
    EXPECT_TRUE(take().empty()) << "the removed listener's claim went with it";
    touch(Phase::Began, 2, 10);
    EXPECT_EQ(take(), (Log{"newcomer:began"}));
    // Both earlier listeners are gone, and adding the newcomer twice left a single registration.
    EXPECT_EQ(dispatcher.getListenerCount(), 1u);

    // A node's listeners go with the node.
    {
        RefPtr<Node> owner = addNode();
        dispatcher.addEventListenerWithSceneGraphPriority(oneByOne("owned", false).get(), owner.get());
        EXPECT_EQ(dispatcher.getListenerCount(), 2u);
        owner->removeFromParent();
    }
    // Checked after the block because `owner` holds a reference until then: the node has to be
    // destroyed, not just taken out of the scene.
    EXPECT_EQ(dispatcher.getListenerCount(), 1u);
}

// A layer that logs key releases through the virtual handler instead of a listener's callback. It
// writes to the fixture's log by reference, so its entries fall in order among those of the other
// listeners.
class KeyLayer : public Layer {
  public:
    static RefPtr<KeyLayer> create(Log& log) { return RefPtr<KeyLayer>(new KeyLayer(log)); }
    void onKeyReleased(KeyCode code) override {
        log_.push_back(code == KeyCode::Back ? "layer:back" : "layer:other");
    }

  private:
    explicit KeyLayer(Log& log) : log_(log) {}
    Log& log_;
};

TEST_F(EventDispatcherTest, KeysReachEveryKeyListenerOnceAndAreDroppedWhileDisabled) {
    RefPtr<KeyLayer> layer = KeyLayer::create(log);
    scene->addChild(layer.get());
    layer->setKeypadEnabled(true);
    RefPtr<KeyListener> fixed = KeyListener::create();
    fixed->onKeyReleased = [this](KeyCode code) {
        log.push_back(code == KeyCode::Back ? "fixed:back" : "?");
    };
    dispatcher.addEventListenerWithFixedPriority(fixed.get(), -20);
    // Key listeners never see touches.
    touch(Phase::Began, 1, 10);

    // Neither side handles presses, so this leaves no entry; the release that follows logs one
    // each, the fixed priority first.
    dispatcher.dispatchKey(KeyCode::Back, true);
    dispatcher.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(take(), (Log{"fixed:back", "layer:back"}));

    dispatcher.setEnabled(false);
    // This release is discarded, not held back: once input is enabled again, the next check finds
    // one entry and not two.
    dispatcher.dispatchKey(KeyCode::Back, false);
    EXPECT_TRUE(take().empty());
    dispatcher.setEnabled(true);

    // Switching the keypad off ends delivery to the layer although it stays in the scene.
    layer->setKeypadEnabled(false);
    dispatcher.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(take(), (Log{"fixed:back"}));
}

// A panel over everything takes the keys for itself; the dispatcher remembers what was used last, also
// while it drops input.
TEST_F(EventDispatcherTest, ASwallowingKeyListenerKeepsKeysFromLaterOnesAndTheLastInputIsKept) {
    RefPtr<KeyListener> panel = KeyListener::create();
    // Key handlers return nothing, so unlike a touch there is no claim to make: the `swallowKeys`
    // flag alone stops the key.
    panel->onKeyPressed = [this](KeyCode) { log.push_back("panel"); };
    panel->swallowKeys = true;
    RefPtr<KeyListener> screen = KeyListener::create();
    screen->onKeyPressed = [this](KeyCode) { log.push_back("screen"); };
    dispatcher.addEventListenerWithFixedPriority(screen.get(), -20);
    EXPECT_EQ(dispatcher.getLastInput(), EventDispatcher::InputKind::None);

    dispatcher.dispatchKey(KeyCode::Enter, true);
    EXPECT_EQ(take(), (Log{"screen"}));
    EXPECT_EQ(dispatcher.getLastInput(), EventDispatcher::InputKind::Keyboard);
    // Registered after the screen but served before it, as -40 is lower than -20.
    dispatcher.addEventListenerWithFixedPriority(panel.get(), -40);
    dispatcher.dispatchKey(KeyCode::PadA, true);
    EXPECT_EQ(take(), (Log{"panel"}));
    EXPECT_EQ(dispatcher.getLastInput(), EventDispatcher::InputKind::Gamepad);
    // With the panel gone the same key reaches the screen again, so swallowing lasts only as long
    // as the registration.
    dispatcher.removeEventListener(panel.get());
    dispatcher.dispatchKey(KeyCode::Enter, true);
    EXPECT_EQ(take(), (Log{"screen"}));

    // No touch listener is registered here, yet the kind of input is still recorded.
    touch(Phase::Began, 1, 10);
    EXPECT_EQ(dispatcher.getLastInput(), EventDispatcher::InputKind::Touch);
    dispatcher.setEnabled(false);
    // The last input was a touch, so reading Keyboard afterwards proves that the dropped key was
    // noted.
    dispatcher.dispatchKey(KeyCode::Space, true);
    EXPECT_EQ(dispatcher.getLastInput(), EventDispatcher::InputKind::Keyboard) << "tracked while disabled";
    EXPECT_TRUE(take().empty());
}

}  // namespace
