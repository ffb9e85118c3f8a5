#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProbeNode.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

using namespace engine;
using Log = std::vector<std::string>;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class StageTest : public ::testing::Test {
  protected:
    StageTest() { stage.setRenderer(&renderer); }
    ~StageTest() override { stage.reset(); }

    // A scene holding one probe named after it.
    RefPtr<Scene> sceneWithProbe(const std::string& name, ProbeNode** probe = nullptr) {
        RefPtr<Scene> s = Scene::create();
        RefPtr<ProbeNode> p = ProbeNode::create(log, name);
        s->addChild(p.get());
        if (probe) *probe = p.get();
        return s;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) stage.step(kDt);
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
    int touchesSeen() {
        Touch t;
        t.id = ++touchId;
        dispatcher().dispatchTouches(EventDispatcher::TouchPhase::Began, {t});
        dispatcher().dispatchTouches(EventDispatcher::TouchPhase::Ended, {t});
        return seen;
    }
    EventDispatcher& dispatcher() { return stage.getEventDispatcher(); }

    Log log;  // outlives the stage, whose teardown still logs
    NullRenderer renderer;
    Stage stage;
    int touchId = 0;
    int seen = 0;
};

TEST_F(StageTest, ReplacementHappensInTheStepAfterTheTimedCallsAndTheLatestRequestWins) {
    ProbeNode* a = nullptr;
    RefPtr<Scene> first = sceneWithProbe("a", &a);
    stage.runWithScene(first.get());
    EXPECT_EQ(take(), (Log{"enter:a"})) << "the first scene enters at once";
    a->scheduleUpdate();
    int ticks = 0;
    a->runAction(RepeatForever::create(CallFunc::create([&] { ++ticks; })));

    RefPtr<Scene> skipped = sceneWithProbe("skipped");
    RefPtr<Scene> second = sceneWithProbe("b");
    stage.replaceScene(skipped.get());
    stage.replaceScene(second.get());
    stage.replaceScene(nullptr);
    EXPECT_EQ(stage.getRunningScene(), first.get()) << "nothing changes before the step";
    step();
    EXPECT_EQ(take(), (Log{"update:a", "exit:a", "enter:b", "draw:b"}));
    EXPECT_EQ(stage.getRunningScene(), second.get());
    EXPECT_FALSE(skipped->isRunning());

    // The old scene was cleaned up: its calls and actions are gone even though the test still holds it.
    step(3);
    EXPECT_TRUE(entriesWith(take(), "update:a").empty());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(stage.getActionManager().getActionCount(), 0u);
}

TEST_F(StageTest, FadeReplacementShowsOldThenNewAndBlocksInputUntilItEnds) {
    RefPtr<TouchOneByOneListener> listener = TouchOneByOneListener::create();
    listener->onTouchBegan = [this](Touch*) {
        ++seen;
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(listener.get(), -1000);

    ProbeNode* a = nullptr;
    RefPtr<Scene> oldScene = sceneWithProbe("a", &a);
    RefPtr<Scene> newScene = sceneWithProbe("b");
    stage.runWithScene(oldScene.get());
    a->scheduleUpdate();
    take();

    stage.replaceSceneWithFade(newScene.get(), 0.5f);
    step();  // the fade begins: the new scene enters and is the running one
    EXPECT_EQ(take(), (Log{"update:a", "enter:b", "draw:a"}));
    EXPECT_EQ(stage.getRunningScene(), newScene.get());
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_EQ(touchesSeen(), 0) << "input is ignored during the fade";

    // A replacement asked for during the fade waits for its end.
    RefPtr<Scene> after = sceneWithProbe("c");
    stage.replaceScene(after.get());

    step(14);  // 0.2333 s into the fade: still the first half
    Log during = take();
    EXPECT_EQ(entriesWith(during, "draw:"), Log(14, "draw:a"));
    EXPECT_EQ(entriesWith(during, "update:a").size(), 14u) << "the old scene keeps running under the fade";
    step();  // 0.25 s: the second half shows the new scene
    EXPECT_EQ(entriesWith(take(), "draw:"), (Log{"draw:b"}));

    step(14);
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_TRUE(oldScene->isRunning());
    take();
    step();  // 0.5 s: the old scene leaves; then the waiting replacement runs
    EXPECT_EQ(take(), (Log{"update:a", "exit:a", "exit:b", "enter:c", "draw:c"}));
    EXPECT_FALSE(stage.isInTransition());
    EXPECT_EQ(stage.getRunningScene(), after.get());
    EXPECT_EQ(touchesSeen(), 1);

    // Without a positive duration it is a plain replacement.
    RefPtr<Scene> last = sceneWithProbe("d");
    stage.replaceSceneWithFade(last.get(), 0);
    step();
    EXPECT_FALSE(stage.isInTransition());
    EXPECT_EQ(stage.getRunningScene(), last.get());
}

TEST_F(StageTest, FrameLoopSettingsAndExactFitOfTheDesignArea) {
    EXPECT_DOUBLE_EQ(stage.getAnimationInterval(), 1.0 / 60.0);
    stage.setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(stage.getAnimationInterval(), 1.0 / 30.0);
    EXPECT_TRUE(stage.isAnimating());
    stage.stopAnimation();
    EXPECT_FALSE(stage.isAnimating());
    stage.startAnimation();
    EXPECT_TRUE(stage.isAnimating());
    EXPECT_EQ(stage.getDesignSize(), Size(800, 480));

    // Window pixels (top-left origin) to design points (bottom-left origin), each axis stretched on its own.
    struct Case {
        Size frame;
        Vec2 pixel, design;
    } cases[] = {
        {{1200, 720}, {0, 0}, {0, 480}},       {{1200, 720}, {1200, 720}, {800, 0}},
        {{1200, 720}, {600, 360}, {400, 240}}, {{1920, 1080}, {960, 540}, {400, 240}},
        {{1920, 1080}, {0, 1080}, {0, 0}},     {{400, 480}, {100, 120}, {200, 360}},
    };
    for (const Case& c : cases) {
        stage.setFrameSize(c.frame);
        const Vec2 got = stage.convertToDesign(c.pixel);
        EXPECT_NEAR(got.x, c.design.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(got.y, c.design.y, 1e-3) << c.frame.width << "x" << c.frame.height;
    }

    // A frame time that is negative or not a number advances nothing.
    ProbeNode* a = nullptr;
    RefPtr<Scene> scene = sceneWithProbe("a", &a);
    stage.runWithScene(scene.get());
    a->schedule(&ProbeNode::tick, 0.1f);
    stage.step(-1.0f);
    stage.step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(a->ticks, 0);
    EXPECT_DOUBLE_EQ(stage.getTotalTime(), 0.0);
    stage.step(0.1f);
    EXPECT_EQ(a->ticks, 1);
}

}  // namespace
