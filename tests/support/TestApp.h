#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "game/TorvekApp.h"
#include "support/ScriptedBridgePeer.h"

class GameScene;
class TouchTracker;

namespace engine {
class Stage;
}

namespace torvek::test {

class TempDir;

// Puts the game's process-wide state (the running level and its utility, the session flags, the update
// check) back as a freshly started app has it; every TestApp starts with it.
// How a TestApp boots.
struct TestAppOptions {
    // Draw for real into an 800 x 480 software surface (for screenshots and pixel checks); otherwise a
    // renderer that draws nothing.
    bool drawing = false;
    unsigned seed = 1;
    std::string resourceRoot = TORVEK_RESOURCE_DIR;
    // The writable directory; "" makes a fresh temporary one, removed at the end.
    std::string dataDir;
};

// The whole engine, headless, for one test: recording audio, a scripted bridge peer, a fixed random seed,
// a data directory of its own, the real resources. Frames advance only when the test steps them, by a fixed
// dt. Destroying it uninstalls the engine (scenes first), so a test leaves nothing behind. There is one
// engine at a time, so there is one TestApp at a time.
class TestApp {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestApp(TestAppOptions options = {});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    engine::Engine& engine();
    engine::Stage& stage();
    engine::RecordingAudio& audio();
    ScriptedBridgePeer& bridgePeer() { return *peer_; }
    const std::string& dataDir() const { return dataDir_; }

    // Runs the app's launch sequence (sheets, effects, 60 fps, first scene); null runs the app's own first
    // screen. The app stays available through app().
    TorvekApp& launch(TorvekApp::SceneFactory firstScene = nullptr);
    TorvekApp* app() { return app_.get(); }
    // The launched app's level being played, null when none is.
    GameScene* level() const;
    // Where the remote check of the next launched app fetches from.
    void setRemoteAddresses(const DownloadLinkImageGame::Addresses& addresses) {
        remoteAddresses_ = addresses;
    }
    // Shows a scene at once, without the launch sequence.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene();

    // Steps `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = kFrame);
    // Steps whole frames of `dt` until at least `seconds` have passed.
    void stepSeconds(float seconds, float dt = kFrame);
    // Steps until `done` holds (checked before each frame) or `maxFrames` have run; true when it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames, float dt = kFrame);

    // Touches in design points (origin bottom left). A tap goes down and up at once, without a frame
    // between; step afterwards to see its effects.
    void tap(const engine::Vec2& point, int id = 0);
    void touchDown(const engine::Vec2& point, int id = 0);
    void touchMove(const engine::Vec2& point, int id = 0);
    void touchUp(const engine::Vec2& point, int id = 0);
    // Goes down at `from`, moves in `steps` even moves to `to` stepping one frame after each, then lifts
    // at `to` unless `lift` is false.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10, bool lift = true, int id = 0);

    void press(engine::KeyCode code);
    void release(engine::KeyCode code);
    // Press and release at once.
    void key(engine::KeyCode code);

    // Draws the current state and reads it back; empty without `drawing`.
    engine::Image capture();
    // Writes capture() as a PNG; false when there is nothing to write.
    bool screenshot(const std::string& path);

  private:
    std::string dataDir_;
    std::unique_ptr<TempDir> ownDataDir_;
    ScriptedBridgePeer* peer_ = nullptr;
    std::unique_ptr<ScriptedBridgePeer> peerStorage_;
    std::unique_ptr<TouchTracker> touches_;
    std::unique_ptr<TorvekApp> app_;
    DownloadLinkImageGame::Addresses remoteAddresses_ = DownloadLinkImageGame::buildAddresses();
};

}  // namespace torvek::test
