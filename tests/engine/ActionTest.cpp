/*
 * Drives actions through a Stage in fixed frames of 1/60 s and checks what they did to their
 * nodes. The fixture runs an empty scene, addNode() hangs nodes in it, and step() advances every
 * action in one pass per frame. An action run between frames spends its first frame at time 0, so
 * after n frames it stands at (n - 1) / 60 s; the frame counts in the tests follow from that.
 * Covered are sequences, animation, easing, following, pausing, and changes made while a pass is
 * running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ProbeNode.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

using namespace engine;
using Log = std::vector<std::string>;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ActionTest : public ::testing::Test {
  protected:
    ActionTest() {
        scene = Scene::create();
        stage.runWithScene(scene.get());
    }
    // Runs before any member is destroyed, so the stage lets go while scene still holds its own
    // reference.
    ~ActionTest() override { stage.reset(); }

    // Without a parent the node goes straight into the scene. The returned reference keeps it
    // alive even if it leaves the tree.
    RefPtr<Node> addNode(Node* parent = nullptr) {
        RefPtr<Node> n = Node::create();
        (parent ? parent : scene.get())->addChild(n.get());
        return n;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) stage.step(kDt);
    }
    // Counts up every `period` seconds, forever.
    static RefPtr<Action> ticker(int& count, float period) {
        return RepeatForever::create(
            Sequence::create({Delay::create(period), CallFunc::create([&count] { ++count; })}));
    }

    Stage stage;
    RefPtr<Scene> scene;
};

TEST_F(ActionTest, SequenceRunsItsPartsOnTheClockOfWholeFrames) {
    RefPtr<Node> node = addNode();
    Log log;
    node->runAction(Sequence::create({Delay::create(0.5f), CallFunc::create([&] { log.push_back("a"); }),
                                      Delay::create(0.25f), CallFunc::create([&] { log.push_back("b"); })}));
    // Run between frames, its time starts with the next frame: 0.5 s are 30 frames after that one.
    step(30);
    EXPECT_TRUE(log.empty());
    step();  // 0.5 s
    EXPECT_EQ(log, (Log{"a"}));
    step(14);
    EXPECT_EQ(log, (Log{"a"}));
    step();  // 0.75 s
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "a finished sequence is dropped";

    // A long frame carries its leftover into the next parts.
    log.clear();
    node->runAction(Sequence::create({Delay::create(0.1f), CallFunc::create([&] { log.push_back("c"); }),
                                      Delay::create(0.1f), CallFunc::create([&] { log.push_back("d"); })}));
    // This frame only starts the clock. The next one is 0.25 s long and covers both delays of 0.1
    // s, so both calls happen within it.
    step();
    stage.step(0.25f);
    EXPECT_EQ(log, (Log{"c", "d"}));
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayOnceOrForever) {
    NullRenderer renderer;
    Image pixels;
    pixels.width = pixels.height = 4;
    pixels.rgba.assign(64, 255);
    RefPtr<Texture> page = renderer.createTexture(pixels);
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::create(page, Rect(static_cast<float>(i), 0, 1, 1)));
    // Covers the whole page and is none of the three frames, so frame 0 showing before any step
    // proves that running the action set it.
    RefPtr<SpriteFrame> still = SpriteFrame::create(page, Rect(0, 0, 4, 4));

    RefPtr<Sprite> once = Sprite::createWithSpriteFrame(still.get());
    RefPtr<Sprite> looping = Sprite::createWithSpriteFrame(still.get());
    scene->addChild(once.get());
    scene->addChild(looping.get());
    once->runAction(Animate::create(Animation::create(frames, 0.1f)));
    looping->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1f))));
    auto shown = [&](Sprite& s) {
        for (int i = 0; i < 3; ++i)
            if (s.isFrameDisplayed(frames[static_cast<size_t>(i)].get())) return i;
        return -1;
    };
    EXPECT_EQ(shown(*once), 0) << "the first frame shows when the action is run";
    // Each picture lasts 0.1 s, or 6 frames. After 6 frames the time is 5/60 s and picture 0 still
    // shows; after 7 it is 0.1 s and picture 1 appears; after 13 it is 0.2 s and picture 2 does.
    struct Expect {
        int step;
        int frame;
    } expected[] = {{6, 0}, {7, 1}, {12, 1}, {13, 2}, {18, 2}};
    int at = 0;
    for (const Expect& e : expected) {
        step(e.step - at);
        at = e.step;
        EXPECT_EQ(shown(*once), e.frame) << "after " << e.step << " frames";
        EXPECT_EQ(shown(*looping), e.frame) << "after " << e.step << " frames";
    }
    step();  // 0.3 s: the single run ends on its last frame, the loop starts over
    EXPECT_EQ(shown(*once), 2);
    EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(*looping), 0);
    step(6);
    EXPECT_EQ(shown(*looping), 1);
    EXPECT_EQ(looping->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EasedScalingEndsExactlyOnItsTarget) {
    RefPtr<Node> sineIn = addNode();
    RefPtr<Node> elastic = addNode();
    elastic->setScale(0);
    sineIn->runAction(EaseSineIn::create(ScaleTo::create(1.0f, 3.0f)));
    elastic->runAction(EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f), 0.3f));
    float peak = 0;
    // The first frame is the actions' time 0, the 61st their 1.0 s.
    for (int i = 1; i <= 61; ++i) {
        step();
        peak = std::max(peak, elastic->getScale());
        // Frame 31 is at 0.5 s, halfway. The sine curve gives 1 - cos(pi/4), about 0.29, so the
        // scale is about 1.59 on its way from 1 to 3, where a linear run would be at 2.
        if (i == 31) {
            EXPECT_NEAR(sineIn->getScale(), 1 + 2 * (1 - std::cos(0.25 * 3.14159265358979)), 1e-4)
                << "slow start";
        }
    }
    // Compared without tolerance: the last step has to land on the target itself, with no rounding
    // left over from the curve.
    EXPECT_EQ(sineIn->getScaleX(), 3.0f);
    EXPECT_EQ(sineIn->getScaleY(), 3.0f);
    EXPECT_EQ(elastic->getScale(), 1.0f);
    EXPECT_GT(peak, 1.05f) << "elastic easing overshoots before it settles";
    EXPECT_EQ(sineIn->getNumberOfRunningActions() + elastic->getNumberOfRunningActions(), 0u);
}

// The layer's x is half the screen minus the player's x, 400 - x, held between 180 and -230. The
// world runs from -180 to 1030, so 180 puts its left edge on the screen's left and 800 - 1030 =
// -230 its right edge on the right. A player at 17 would give 383 and gets 180; one at 629 gives
// -229. World and screen are equally high, so y stays 0.
TEST_F(ActionTest, FollowKeepsThePlayerCentredWithinTheWorld) {
    const Rect world(-180, 0, 1210, 480);
    const Size screen(800, 480);
    struct Case {
        float playerX, layerX;
    } cases[] = {{17, 180}, {220, 180}, {400, 0}, {629, -229}, {630, -230}, {1000, -230}};
    for (const Case& c : cases)
        EXPECT_EQ(Follow::positionFor(Vec2(c.playerX, 300), world, screen), Vec2(c.layerX, 0)) << c.playerX;

    RefPtr<Node> board = addNode();
    RefPtr<Node> player = addNode(board.get());
    board->runAction(Follow::create(player.get(), world));
    player->setPosition(500, 51);
    step();
    EXPECT_EQ(board->getPosition(), Vec2(-100, 0));
    player->setPosition(900, 51);
    step();
    EXPECT_EQ(board->getPosition(), Vec2(-230, 0));
}

// A ticker of 0.1 s counts on its frames 7, 13, 19 and so on. The parent is paused after 7 frames,
// and the 12 that pass meanwhile do not count for it, so 6 more bring its second tick.
TEST_F(ActionTest, PauseResumeAndStopArePerNodeAndLeaveChildrenAlone) {
    RefPtr<Node> parent = addNode();
    RefPtr<Node> child = addNode(parent.get());
    int parentTicks = 0, childTicks = 0;
    parent->runAction(ticker(parentTicks, 0.1f));
    child->runAction(ticker(childTicks, 0.1f));
    step(7);
    EXPECT_EQ(parentTicks, 1);
    EXPECT_EQ(childTicks, 1);

    parent->pauseActions();
    step(12);
    EXPECT_EQ(parentTicks, 1);
    EXPECT_EQ(childTicks, 3);
    parent->resumeActions();
    step(6);
    EXPECT_EQ(parentTicks, 2) << "resumes where it stood";

    // An action run while its node is paused waits with the others.
    int late = 0;
    parent->pauseActions();
    parent->runAction(CallFunc::create([&] { ++late; }));
    step(3);
    EXPECT_EQ(late, 0);
    parent->resumeActions();
    step();
    EXPECT_EQ(late, 1);

    parent->stopAllActions();
    // The child was never paused and has now had 41 frames, with ticks on 7, 13, 19, 25, 31 and
    // 37: six in all.
    step(12);
    EXPECT_EQ(parentTicks, 2);
    EXPECT_EQ(childTicks, 6);

    // A node off the stage holds its actions until it enters.
    RefPtr<Node> offstage = Node::create();
    int offTicks = 0;
    offstage->runAction(ticker(offTicks, 0.1f));
    step(12);
    EXPECT_EQ(offTicks, 0);
    scene->addChild(offstage.get());
    step(7);  // its time starts with the first frame after it entered
    EXPECT_EQ(offTicks, 1);
}

TEST_F(ActionTest, ActionsAddedOrRemovedDuringThePassTakeEffectSafely) {
    RefPtr<Node> first = addNode(), second = addNode(), third = addNode();
    int secondTicks = 0, thirdRuns = 0;
    // Runs first in the pass: stops an action that has not stepped yet and starts one on another node.
    first->runAction(CallFunc::create([&] {
        second->stopAllActions();
        third->runAction(CallFunc::create([&] { ++thirdRuns; }));
    }));
    second->runAction(RepeatForever::create(CallFunc::create([&] { ++secondTicks; })));
    step();
    EXPECT_EQ(secondTicks, 0) << "a removed action is not stepped again";
    EXPECT_EQ(thirdRuns, 1) << "an action added during the pass steps later in the same pass";
    step();
    EXPECT_EQ(thirdRuns, 1);

    // A call that stops its own node's actions ends its sequence there.
    bool reached = false;
    first->runAction(Sequence::create(
        {CallFunc::create([&] { first->stopAllActions(); }), CallFunc::create([&] { reached = true; })}));
    step(2);
    EXPECT_FALSE(reached);

    // A call that removes its node, whose last owner is the tree, destroys it in the middle of the pass.
    Log log;
    Node* doomed = nullptr;
    {
        RefPtr<ProbeNode> n = ProbeNode::create(log, "doomed");
        doomed = n.get();
        scene->addChild(n.get());
    }
    doomed->runAction(Sequence::create(
        {CallFunc::create([&] { doomed->removeFromParent(); }), CallFunc::create([&] { reached = true; })}));
    // A second action on the same node checks that destroying it also drops the actions that have
    // not had their turn in this pass.
    doomed->runAction(RepeatForever::create(CallFunc::create([&] { reached = true; })));
    step(3);
    EXPECT_FALSE(reached);
    // Counts the whole stage, so nothing may be left over from first, second and third either.
    EXPECT_EQ(stage.getActionManager().getActionCount(), 0u);
}

}  // namespace
