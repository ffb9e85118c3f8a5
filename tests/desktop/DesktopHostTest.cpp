/*
 * Runs the desktop host without a window and checks what its loop does with frames, drawing, input
 * and focus. Some tests hand options to run(), which starts, plays and tears down in one go, and
 * then look at the files or counters left behind. Others call start() and feed SDL events through
 * handleEvent() and frames through stepFrame(), so that they can look at the live engine in
 * between. The level tests share a fixture that begins inside a level with a cleared board and
 * closes the pause menu after each return from the background.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "controls/FourDirButton.h"
#include "controls/Joystick.h"
#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "platform/desktop/DesktopHost.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TempDir.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"

using torvek::test::TempDir;

namespace {

// The game's data goes into a subdirectory, so the screenshots written beside it do not mix with
// it.
DesktopOptions headless(const TempDir& dir, long frames) {
    DesktopOptions o;
    o.headless = true;
    o.frames = frames;
    o.dataDir = dir.path("data");
    o.resourceDir = TORVEK_RESOURCE_DIR;  // test programs do not live beside the game's assets
    o.seed = 1;
    return o;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The same options serve three runs, each changing what the next failure should come from. The
// screenshot path is cleared before the last one, so that only the missing assets can make it
// fail.
TEST(DesktopHostTest, HeadlessRunWritesAScreenshotOfTheFirstScene) {
    TempDir dir;
    DesktopOptions o = headless(dir, 30);
    o.screenshot = dir.path("s.png");
    EXPECT_EQ(DesktopHost(o).run(), 0);
    EXPECT_FALSE(engine::Engine::isInstalled()) << "the run tears the engine down";

    std::ifstream in(o.screenshot, std::ios::binary);
    // The stream iterators copy every byte unchanged. The extra parentheses around the first keep
    // the line from being read as the declaration of a function.
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    ASSERT_TRUE(engine::Image::decode(png.data(), png.size(), image));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    std::set<uint32_t> colours;
    // Looks at one pixel in 97, about 3,960 of the 384,000. Since 97 shares no factor with the
    // width of 800, the samples move to other columns from row to row instead of staying in a few.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 97) {
        // Packs red, green and blue into one number and leaves alpha out: 255, 128, 0 becomes
        // 0xFF8000.
        colours.insert(static_cast<uint32_t>(image.rgba[i]) << 16 | image.rgba[i + 1] << 8 |
                       image.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << "the menu is drawn, not a blank frame";

    o.screenshot = dir.path("no/such/folder/s.png");
    EXPECT_EQ(DesktopHost(o).run(), 1) << "a screenshot that cannot be written fails the run";

    o.screenshot.clear();
    o.resourceDir = dir.path("data");
    EXPECT_EQ(DesktopHost(o).run(), 1) << "a folder without the game's assets does not start";
}

// Without drawing, the frames run as they would drawn, and the screenshot is the last frame drawn once.
TEST(DesktopHostTest, NoDrawRunsTheSameFramesAndDrawsOnlyTheScreenshot) {
    // Counts how often the scene is drawn and adds nothing to the queue, so it does not change the
    // picture.
    struct CountingNode : engine::Node {
        void draw(engine::RenderQueue&, const engine::Affine&, float) override { ++draws; }
        int draws = 0;
    };
    auto picture = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    TempDir dir;
    // The test's own reference keeps the node alive after the run has torn the scene down, when
    // its count is read.
    engine::RefPtr<CountingNode> counter;
    // What the game sees of its pictures: a run that draws nothing reads their sizes from the files' headers
    // alone, and they must be the decoded ones.
    std::vector<std::string> looks;
    // Puts the number of frames and the size of each page into one text, with "none" for a page
    // that did not load, so that whole runs compare as strings.
    auto look = [] {
        engine::Engine& e = engine::Engine::get();
        std::string seen = std::to_string(e.frames().getFrameCount());
        for (const char* page :
             {"MainGame.png", "FourButtonControl.png", "newBtn.png", "MenuBackGround.jpg"}) {
            engine::Texture* t = e.textures().addImage(page);
            seen += t ? " " + std::to_string(t->getPixelsWide()) + "x" + std::to_string(t->getPixelsHigh())
                      : " none";
        }
        return seen;
    };
    // Plays the menu once with a fresh counter and returns how often it was drawn. The options are
    // a copy, so the data directory set here does not reach the caller's.
    auto menuWithCounter = [&](DesktopOptions o) {
        counter = engine::RefPtr<CountingNode>(new CountingNode());
        // The three runs get data-0-1, data-1-1 and data-1-0, so none starts from what another
        // saved.
        o.dataDir =
            dir.path("data-" + std::to_string(o.noDraw) + "-" + std::to_string(!o.screenshot.empty()));
        TorvekApp::SceneFactory menu = [&](TorvekApp& app) {
            // The sizes have to be read here, while the engine is installed; after run() it is
            // gone.
            looks.push_back(look());
            engine::RefPtr<engine::Scene> scene = MenuScene::scene(app.services());
            scene->addChild(counter.get());
            return scene;
        };
        EXPECT_EQ(DesktopHost(o, menu).run(), 0);
        return counter->draws;
    };
    DesktopOptions o = headless(dir, 30);
    o.screenshot = dir.path("drawn.png");
    // Thirty frames give exactly thirty draws, so taking the screenshot of a drawn run costs no
    // extra one.
    EXPECT_EQ(menuWithCounter(o), 30);
    o.noDraw = true;
    o.screenshot = dir.path("undrawn.png");
    EXPECT_EQ(menuWithCounter(o), 1) << "only the screenshot is drawn";
    // The files are compared byte for byte, so any difference in what the skipped frames did to
    // the scene would show.
    EXPECT_EQ(picture(dir.path("undrawn.png")), picture(dir.path("drawn.png")));
    o.screenshot.clear();
    EXPECT_EQ(menuWithCounter(o), 0);
    ASSERT_EQ(looks.size(), 3u);
    // The entries follow the order of the runs: 0 was drawn, 1 drew only its screenshot, 2 drew
    // nothing.
    EXPECT_EQ(looks[2], looks[0]) << "the pictures' sizes without drawing";
    EXPECT_EQ(looks[1], looks[0]);
    EXPECT_EQ(looks[0].find("none"), std::string::npos) << looks[0];
}

TEST(DesktopHostTest, ScriptedTapsReachTheGameBeforeTheirFrame) {
    TempDir dir;
    std::vector<std::pair<uint64_t, engine::Vec2>> taps;
    engine::RefPtr<engine::TouchOneByOneListener> listener;
    // The scene is empty, so the listener is the only thing that reacts to the tap. It notes the
    // frame count at the moment of the touch.
    auto firstScene = [&](TorvekApp&) {
        listener = engine::TouchOneByOneListener::create();
        listener->onTouchBegan = [&](engine::Touch* t) {
            taps.emplace_back(engine::Engine::get().stage().getFrameCount(), t->getLocation());
            return true;
        };
        engine::Engine::get().stage().getEventDispatcher().addEventListenerWithFixedPriority(listener.get(),
                                                                                             -1);
        return engine::Scene::create();
    };
    DesktopOptions o = headless(dir, 10);
    DesktopOptions::Tap tap;
    // The point is given in the coordinates that touches report, so 400, 275 arrives unchanged
    // with no flip of y.
    tap.x = 400;
    tap.y = 275;
    tap.frame = 4;
    o.taps.push_back(tap);
    EXPECT_EQ(DesktopHost(o, firstScene).run(), 0);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, 4u) << "after four frames, before the fifth";
    EXPECT_EQ(taps[0].second, engine::Vec2(400, 275));
}

TEST(DesktopHostTest, FocusAndMinimiseSendTheAppToTheBackgroundAndBack) {
    TempDir dir;
    DesktopHost host(headless(dir, 1), [](TorvekApp&) { return engine::Scene::create(); });
    ASSERT_TRUE(host.start());
    engine::Stage& stage = engine::Engine::get().stage();
    // The cast is unchecked and holds only as long as a headless host installs the recording
    // audio.
    auto& audio = static_cast<engine::RecordingAudio&>(engine::Engine::get().audio());
    // Music has to be playing, or pausing and resuming it could not be observed.
    audio.playBackgroundMusic("stage-main-theme.wav", true);

    // Minimising a window can report both events. The second finds the app already in the
    // background and must not pause again; the way back is checked likewise.
    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_TRUE(host.isInBackground());
    EXPECT_FALSE(stage.isAnimating());
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.countCalls("pauseBackgroundMusic"), 1) << "entering the background happens once";

    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_FALSE(host.isInBackground());
    EXPECT_TRUE(stage.isAnimating());
    EXPECT_FALSE(audio.isMusicPaused());
    EXPECT_EQ(audio.countCalls("resumeBackgroundMusic"), 1);

    // Escape reaches the game as the back key; closing the window quits.
    int backs = 0;
    engine::RefPtr<engine::KeyListener> keys = engine::KeyListener::create();
    // Adds one for the back key and nothing for any other. The release is sent without a press, so
    // the release alone must be enough.
    keys->onKeyReleased = [&](engine::KeyCode c) { backs += c == engine::KeyCode::Back; };
    stage.getEventDispatcher().addEventListenerWithFixedPriority(keys.get(), -20);
    SDL_Event escape{};
    escape.type = SDL_KEYUP;
    escape.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(host.handleEvent(escape));
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(host.handleEvent(quit));
    keys = nullptr;
    host.shutDown();
    EXPECT_FALSE(engine::Engine::isInstalled());
}

// The left mouse button at a design point of the headless 800 x 480 surface (pixels run downwards).
SDL_Event mouse(Uint32 type, float x, float y) {
    // The event is a union, so both layouts get the position and the one that fits the type is
    // read. The motion state is written last because it shares its bytes with the button number. A
    // design y of 110 becomes pixel row 480 - 110 = 370.
    SDL_Event e{};
    e.type = type;
    e.button.x = e.motion.x = static_cast<int>(x);
    e.button.y = e.motion.y = static_cast<int>(DesktopHost::kHeadlessHeight - y);
    e.button.button = SDL_BUTTON_LEFT;
    if (type == SDL_MOUSEMOTION) e.motion.state = SDL_BUTTON_LMASK;
    return e;
}

// A desktop host started headless straight into a level; frames are stepped by the test.
class DesktopLevelTest : public ::testing::Test {
  protected:
    DesktopLevelTest() : host(headless(dir, 1), TorvekApp::levelFirstScene()) {}
    void SetUp() override {
        ASSERT_TRUE(host.start());
        frames(2);
        scene = host.app().runningLevel();
        ASSERT_NE(scene, nullptr);
        // Nothing on the board gets in the way or kills the player.
        torvek::test::clearBoard(*scene);
    }
    // Runs frames through the host's frame loop; the number that ran.
    int frames(int n) {
        // stepFrame() tells whether the frame ran, so a host in the background gives 0 however
        // many were asked for.
        int ran = 0;
        for (int k = 0; k < n; ++k) ran += host.stepFrame(1.0f / 60) ? 1 : 0;
        return ran;
    }
    // Away and back: the level waits on its pause menu; the player then resumes it with its play button.
    void loseAndRegainFocus() {
        EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
        EXPECT_EQ(frames(5), 0);
        EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
        resumeFromPauseMenu();
    }
    void resumeFromPauseMenu() {
        // The cast gives null both when there is no popup and when the child is of another type,
        // and the assertion covers the two.
        auto* menu = dynamic_cast<PopupGame*>(scene->getChildByTag(kPopupTag));
        ASSERT_NE(menu, nullptr) << "coming back shows the pause menu";
        EXPECT_EQ(menu->getKind(), popupPauseGame);
        // Half a second passes to show that the menu does not close by itself. These frames run,
        // so a test that counts frames starts counting after this call.
        frames(30);
        EXPECT_EQ(scene->getChildByTag(kPopupTag), menu) << "play resumes only by choice";
        menu->removePopup();
    }

    // Declared before the host because the host's options use its path during construction; it is
    // also destroyed after the host.
    TempDir dir;
    DesktopHost host;
    GameScene* scene = nullptr;
};

// The two arrays are matched by index, so their order must stay the same. An arm is lit when it
// shows the very frame object the cache returns for the lit picture, and one lit arm is enough.
bool padLit(const FourDirButton& pad) {
    const char* const lit[4] = {"button_right_on.png", "button_up_on.png", "button_left_on.png",
                                "button_down_on.png"};
    engine::Sprite* arms[4] = {pad.rightArm, pad.upArm, pad.leftArm, pad.downArm};
    for (int k = 0; k < 4; ++k)
        if (arms[k]->getSpriteFrame() == engine::Engine::get().frames().getSpriteFrameByName(lit[k]))
            return true;
    return false;
}

// Losing focus takes the held touch away; each control ends it as a release outside would: the player stops
// for good (the mouse button let go later is no touch any more), the stick goes home, the pad is unlit, and a
// button shows its idle look without running its callback.
TEST_F(DesktopLevelTest, HeldControlsLetGoWhenTheWindowLosesFocus) {
    // The pad, held on its right arm.
    const engine::Vec2 padRight(145, 110);
    scene->level.player->setPosition(scene->level.gameUtility->getCellCentre(1, 1));
    host.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, padRight.x, padRight.y));
    frames(10);
    // Asserts that the control really was in use; otherwise the checks after the loss of focus
    // would pass without proving anything.
    ASSERT_TRUE(scene->level.player->getPlayerRunningStatus());
    ASSERT_TRUE(padLit(*scene->fourDirButton));
    loseAndRegainFocus();
    EXPECT_FALSE(scene->level.player->getPlayerRunningStatus());
    EXPECT_FALSE(padLit(*scene->fourDirButton));
    const engine::Vec2 stoppedAt = scene->level.player->getPosition();
    frames(10);
    host.handleEvent(mouse(SDL_MOUSEBUTTONUP, padRight.x, padRight.y));
    frames(10);
    EXPECT_EQ(scene->level.player->getPosition(), stoppedAt) << "the character does not walk on alone";

    // The joystick, pushed to the right.
    scene->setControlMethod(1);
    // The press lands well away from the stick's home at 105, 110, and the drag goes 60 to the
    // right.
    host.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 300, 220));
    host.handleEvent(mouse(SDL_MOUSEMOTION, 360, 220));
    frames(10);
    ASSERT_TRUE(scene->level.player->getPlayerRunningStatus());
    loseAndRegainFocus();
    EXPECT_FALSE(scene->level.player->getPlayerRunningStatus());
    EXPECT_EQ(scene->joystick->base->getPosition(), engine::Vec2(105, 110)) << "the stick is home";
    EXPECT_EQ(scene->joystick->knob->getPosition(), engine::Vec2(105, 110));
    // These events belong to the touch that was already taken away, so they must not move the
    // player again.
    host.handleEvent(mouse(SDL_MOUSEMOTION, 300, 300));
    host.handleEvent(mouse(SDL_MOUSEBUTTONUP, 300, 300));
    frames(5);
    EXPECT_FALSE(scene->level.player->getPlayerRunningStatus());

    // The bomb button, held down.
    MButton* bomb = scene->bombButton;
    // Read before the press, so that the idle look can be compared exactly afterwards.
    const float idleScale = bomb->getImage()->getScaleX();
    host.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 720, 85));
    ASSERT_NE(bomb->getImage()->getScaleX(), idleScale);
    loseAndRegainFocus();
    EXPECT_EQ(bomb->getImage()->getScaleX(), idleScale);
    // The button is released over the bomb button itself, where a touch still alive would count as
    // a click.
    host.handleEvent(mouse(SDL_MOUSEBUTTONUP, 720, 85));
    frames(2);
    EXPECT_EQ(scene->blasts.activeBombCount, 0) << "no bomb is laid";
}

// The level's countdown stands still while the app is in the background: the host's loop runs no frame.
TEST_F(DesktopLevelTest, LevelTimeStandsStillInTheBackground) {
    const int start = scene->timeGame;
    // Stops at the frame in which the second ticks, so the frames counted below start right at a
    // tick.
    for (int k = 0; k < 60 && scene->timeGame == start; ++k) frames(1);
    ASSERT_EQ(scene->timeGame, start - 1) << "the first second ticks";
    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_EQ(frames(600), 0);
    EXPECT_EQ(scene->timeGame, start - 1);
    EXPECT_TRUE(host.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED)));
    resumeFromPauseMenu();
    EXPECT_EQ(scene->timeGame, start - 1) << "nor while the pause menu waits";
    // At 60 frames a second, 59 frames fall just short of the next tick and the sixtieth brings
    // it. Time counted in the background or behind the menu would make it come early.
    EXPECT_EQ(frames(59), 59);
    EXPECT_EQ(scene->timeGame, start - 1);
    frames(1);
    EXPECT_EQ(scene->timeGame, start - 2) << "the next tick comes a second of play after the first";
}

}  // namespace
