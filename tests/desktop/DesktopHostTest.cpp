#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "platform/desktop/DesktopHost.h"
#include "support/TempDir.h"
#include "ui/MenuScene.h"

using torvek::test::TempDir;

namespace {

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

TEST(DesktopHostTest, HeadlessRunWritesAScreenshotOfTheFirstScene) {
    TempDir dir;
    DesktopOptions o = headless(dir, 30);
    o.screenshot = dir.path("s.png");
    EXPECT_EQ(DesktopHost(o).run(), 0);
    EXPECT_FALSE(engine::Engine::isInstalled()) << "the run tears the engine down";

    std::ifstream in(o.screenshot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    ASSERT_TRUE(engine::Image::decode(png.data(), png.size(), image));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 97) {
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
    struct CountingNode : engine::Node {
        void draw(engine::RenderQueue&, const engine::Affine&, float) override { ++draws; }
        int draws = 0;
    };
    auto picture = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    TempDir dir;
    engine::RefPtr<CountingNode> counter;
    auto menuWithCounter = [&](DesktopOptions o) {
        counter = new CountingNode();
        o.dataDir =
            dir.path("data-" + std::to_string(o.noDraw) + "-" + std::to_string(!o.screenshot.empty()));
        TorvekApp::SceneFactory menu = [&] {
            engine::RefPtr<engine::Scene> scene = MenuScene::scene();
            scene->addChild(counter.get());
            return scene;
        };
        EXPECT_EQ(DesktopHost(o, menu).run(), 0);
        return counter->draws;
    };
    DesktopOptions o = headless(dir, 30);
    o.screenshot = dir.path("drawn.png");
    EXPECT_EQ(menuWithCounter(o), 30);
    o.noDraw = true;
    o.screenshot = dir.path("undrawn.png");
    EXPECT_EQ(menuWithCounter(o), 1) << "only the screenshot is drawn";
    EXPECT_EQ(picture(dir.path("undrawn.png")), picture(dir.path("drawn.png")));
    o.screenshot.clear();
    EXPECT_EQ(menuWithCounter(o), 0);
}

TEST(DesktopHostTest, ScriptedTapsReachTheGameBeforeTheirFrame) {
    TempDir dir;
    std::vector<std::pair<uint64_t, engine::Vec2>> taps;
    engine::RefPtr<engine::TouchOneByOneListener> listener;
    auto firstScene = [&]() {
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
    DesktopHost host(headless(dir, 1), [] { return engine::Scene::create(); });
    ASSERT_TRUE(host.start());
    engine::Stage& stage = engine::Engine::get().stage();
    auto& audio = static_cast<engine::RecordingAudio&>(engine::Engine::get().audio());
    audio.playBackgroundMusic("stage-main-theme.wav", true);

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

}  // namespace
