#pragma once

#include <SDL.h>

#include <memory>

#include "DesktopOptions.h"
#include "engine/bridge/Bridge.h"
#include "game/TorvekApp.h"

class DesktopInput;
class DesktopWindow;

// Runs the game on the desktop: SDL, the window (or a drawing surface when headless), sound, the engine,
// the application object and the frame loop, then an orderly teardown.
class DesktopHost {
  public:
    // Longest time one frame may advance the game, however long the frame really took.
    static constexpr double kMaxFrameSeconds = 0.25;
    // The headless drawing surface, in pixels.
    static constexpr int kHeadlessWidth = 800;
    static constexpr int kHeadlessHeight = 480;
    static constexpr int kWindowWidth = 1200;
    static constexpr int kWindowHeight = 720;

    explicit DesktopHost(DesktopOptions options, TorvekApp::SceneFactory firstScene = nullptr);
    ~DesktopHost();

    // Runs until the window is closed, the game ends itself or the frame limit is reached. Returns the
    // process exit code: 0, or 1 when the game could not start or the screenshot could not be written.
    int run();

    // The parts of run(), for tests that drive the host themselves.
    // Starts SDL, the window or surface, the engine and the app; false (with the reason on stderr) on
    // failure.
    bool start();
    // Handles one event; false when the app should quit. Losing focus or being minimised sends the app to
    // the background, regaining focus or being restored brings it back.
    bool handleEvent(const SDL_Event& event);
    // Tears everything down; safe to call more than once.
    void shutDown();
    bool isInBackground() const { return inBackground_; }

  private:
    void runHeadless();
    void runWindowed();
    // Plays the scripted taps due before the next frame.
    void playTaps();
    void enterBackground();
    void enterForeground();
    bool frameLimitReached() const;
    bool saveScreenshot();

    DesktopOptions options_;
    TorvekApp app_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<DesktopInput> input_;
    std::unique_ptr<engine::BridgePeer> peer_;
    long framesRun_ = 0;
    bool sdlStarted_ = false;
    bool inBackground_ = false;
};
