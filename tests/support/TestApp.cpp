/*
 * Installs the engine with recording audio, a fixed seed and a scripted bridge peer, then drives
 * it from the test. Input goes through the touch tracker or the key dispatcher, time moves through
 * the stage's step, and results are read from the running scene, the audio or the drawn pixels.
 * The engine is a single global instance, so construction and teardown follow a strict order
 * around installing and uninstalling it.
 */
#include "support/TestApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "platform/host/TouchTracker.h"
#include "support/TempDir.h"

namespace torvek::test {

TestApp::TestApp(TestAppOptions options) {
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
        ownDataDir_ = std::make_unique<TempDir>();
        dataDir_ = ownDataDir_->path();
    }
    engine::Engine::Config config;
    config.resourceRoot = options.resourceRoot;
    config.writablePath = dataDir_;
    if (options.drawing) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        config.renderer = engine::SdlRenderer::createForSurface(800, 480);
        // EXPECT only records the failure; construction goes on.
        EXPECT_TRUE(config.renderer) << "no software surface renderer: " << SDL_GetError();
    }
    config.audio = std::make_unique<engine::RecordingAudio>();
    // Copied so that the lambda holds its own value; `options` is gone once construction is over.
    unsigned seed = options.seed;
    config.seedSource = [seed] { return seed; };
    engine::Engine& e = engine::Engine::install(std::move(config));
    peerStorage_ = std::make_unique<ScriptedBridgePeer>(e.bridge());
    peer_ = peerStorage_.get();
    e.bridge().setPeer(peer_);
    touches_ = std::make_unique<TouchTracker>(e.stage().getEventDispatcher());
}

TestApp::~TestApp() {
    touches_.reset();
    // The remote check's transfers belong to the engine about to go.
    if (app_) app_->services().stopRemoteCheck();
    if (engine::Engine::isInstalled()) {
        // Detached while the bridge still exists and before the peer is freed below, so the bridge
        // is not left with a dangling pointer.
        engine::Engine::get().bridge().setPeer(nullptr);
        engine::Engine::uninstall();
    }
    app_.reset();
    peerStorage_.reset();
    ownDataDir_.reset();
}

engine::Engine& TestApp::engine() {
    return engine::Engine::get();
}

engine::Stage& TestApp::stage() {
    return engine::Engine::get().stage();
}

engine::RecordingAudio& TestApp::audio() {
    // The constructor installs this very type, which makes the cast valid.
    return static_cast<engine::RecordingAudio&>(engine::Engine::get().audio());
}

TorvekApp& TestApp::launch(TorvekApp::SceneFactory firstScene) {
    app_ = std::make_unique<TorvekApp>(std::move(firstScene));
    // Set before launch(), so a check started there already uses them.
    app_->services().remoteAddresses = remoteAddresses_;
    app_->launch();
    return *app_;
}

GameScene* TestApp::level() const {
    return app_ ? app_->runningLevel() : nullptr;
}

void TestApp::runScene(engine::Scene* scene) {
    stage().runWithScene(scene);
}

engine::Scene* TestApp::runningScene() {
    return stage().getRunningScene();
}

void TestApp::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) stage().step(dt);
}

void TestApp::stepSeconds(float seconds, float dt) {
    if (!(dt > 0)) return;
    // Rounds up, less a small tolerance for float error: 0.51 s at 1/60 is 30.6, so 31 frames,
    // while a quotient of 30.00001 stays 30.
    step(static_cast<int>(std::ceil(seconds / dt - 1e-4f)), dt);
}

bool TestApp::stepUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        stage().step(dt);
    }
    // The last frame may be the one that fulfils the condition, so it is checked once more.
    return done();
}

void TestApp::tap(const engine::Vec2& point, int id) {
    touches_->down(id, point);
    touches_->up(id, point);
}

void TestApp::touchDown(const engine::Vec2& point, int id) {
    touches_->down(id, point);
}

void TestApp::touchMove(const engine::Vec2& point, int id) {
    touches_->move(id, point);
}

void TestApp::touchUp(const engine::Vec2& point, int id) {
    touches_->up(id, point);
}

void TestApp::drag(const engine::Vec2& from, const engine::Vec2& to, int steps, bool lift, int id) {
    touches_->down(id, from);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        // From x = 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100.
        touches_->move(id, from + (to - from) * f);
        step();
    }
    if (lift) touches_->up(id, to);
}

void TestApp::press(engine::KeyCode code) {
    stage().getEventDispatcher().dispatchKey(code, true);
}

void TestApp::release(engine::KeyCode code) {
    stage().getEventDispatcher().dispatchKey(code, false);
}

void TestApp::key(engine::KeyCode code) {
    press(code);
    release(code);
}

engine::Image TestApp::capture() {
    engine::Image image;
    stage().draw();
    // A failed read yields an empty image, which screenshot takes as nothing to save.
    if (!engine::Engine::get().renderer().readPixels(image)) image = engine::Image{};
    return image;
}

bool TestApp::screenshot(const std::string& path) {
    engine::Image image = capture();
    return !image.empty() && image.savePng(path);
}

}  // namespace torvek::test
