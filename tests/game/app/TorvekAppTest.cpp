/*
 * Runs TorvekApp inside the test app and checks its launch, its way into the background and back,
 * the surface it asks for and its default first screen. launchCounting() puts an empty scene in
 * place of that screen and counts how often one is requested. The recording audio keeps each call
 * by name, so tests can compare what was asked of it and in which order.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Stage.h"
#include "game/TorvekApp.h"
#include "support/TestApp.h"

using engine::RecordingAudio;
using torvek::test::TestApp;

namespace {

class TorvekAppTest : public ::testing::Test {
  protected:
    TorvekApp& launchCounting() {
        // Keeping the scene in firstScene lets a test compare it by address with the one running;
        // the counter would show a second launch making another.
        return testApp.launch([this](TorvekApp&) {
            ++scenesMade;
            firstScene = engine::Scene::create();
            return firstScene;
        });
    }

    // Declared before firstScene, so the scene reference is released before the app goes.
    TestApp testApp;
    int scenesMade = 0;
    engine::RefPtr<engine::Scene> firstScene;
};

TEST_F(TorvekAppTest, LaunchSetsUpTheEngineAndShowsTheFirstSceneAtOnce) {
    TorvekApp& app = launchCounting();
    const char* sheets[] = {"MainGame.plist", "BombExplossion.plist",    "GameMenu.plist",
                            "GameFont.plist", "FourButtonControl.plist", "newBtn.plist"};
    for (const char* sheet : sheets) EXPECT_TRUE(testApp.engine().frames().isSheetLoaded(sheet)) << sheet;

    std::vector<std::string> preloaded;
    for (const RecordingAudio::Call& c : testApp.audio().calls())
        if (c.op == "preloadEffect") preloaded.push_back(c.file);
    // Compares the whole list, so a missing, extra or reordered preload fails.
    EXPECT_EQ(preloaded,
              (std::vector<std::string>{"boom.wav", "dying.wav", "left-right.wav", "put-bomb.wav"}));

    EXPECT_DOUBLE_EQ(testApp.stage().getAnimationInterval(), 1.0 / 60.0);
    // No step() has run since the launch, so the scene cannot have been put up by a frame.
    EXPECT_EQ(testApp.runningScene(), firstScene.get()) << "no transition: the scene shows before any frame";
    EXPECT_FALSE(testApp.stage().isInTransition());
    EXPECT_EQ(testApp.engine().renderer().getDesignSize(), engine::Size(800, 480));

    size_t frames = testApp.engine().frames().getFrameCount();
    // Launching again still reports success, but must leave the scenes made, the four preloads and
    // the loaded frames as they were.
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(scenesMade, 1) << "a second launch does nothing";
    EXPECT_EQ(testApp.audio().countCalls("preloadEffect"), 4);
    EXPECT_EQ(testApp.engine().frames().getFrameCount(), frames);
}

TEST_F(TorvekAppTest, BackgroundStopsTheLoopAndPausesOnlyTheMusic) {
    TorvekApp& app = launchCounting();
    RecordingAudio& audio = testApp.audio();
    audio.playBackgroundMusic("intro.wav", true);
    audio.playEffect("left-right.wav", true, 1, 0, 1);
    // Forgets the calls of the launch and of the two sounds above, so that the list compared at
    // the end holds just what the two switches caused.
    audio.clearCalls();

    app.enterBackground();
    EXPECT_FALSE(testApp.stage().isAnimating());
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.currentMusic(), "intro.wav") << "paused, not stopped";
    EXPECT_FALSE(audio.areEffectsPaused());
    EXPECT_EQ(audio.activeLoopingEffects(), 1);

    app.enterForeground();
    EXPECT_TRUE(testApp.stage().isAnimating());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    std::vector<std::string> ops;
    for (const RecordingAudio::Call& c : audio.calls()) ops.push_back(c.op);
    // The exact list also shows that no call to pause, stop or restart the effects was made in
    // between.
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseBackgroundMusic", "resumeBackgroundMusic"}));
}

TEST_F(TorvekAppTest, SurfaceAsksForFullColourDepthAndStencil) {
    // A fresh app answers without having been launched.
    TorvekApp::ContextAttributes a = TorvekApp().contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(TorvekAppTest, DefaultFirstScreenRunsAndDraws) {
    testApp.launch();
    ASSERT_NE(testApp.runningScene(), nullptr);
    EXPECT_GT(testApp.runningScene()->getChildrenCount(), 0u);
    // Has no expectation of its own: the frames only need to run through with the real first
    // screen.
    testApp.step(3);
}

}  // namespace
