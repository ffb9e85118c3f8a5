#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "DesktopOptions.h"
#include "engine/bridge/Bridge.h"
#include "engine/replay/ReplayFile.h"
#include "game/TorvekApp.h"

class DataDirectoryLock;
class DesktopScores;

namespace engine {
class ReplayPlayer;
class ReplayRecorder;
}  // namespace engine

class HostEngine;
class DesktopWindow;

// Runs the game on the desktop: SDL, the window (or a drawing surface when headless), sound, the engine,
// the application object and the frame loop, then an orderly teardown.
class DesktopHost {
  public:
    // Exit codes beyond 0 and 1 (the game could not start, or the screenshot could not be written).
    static constexpr int kExitBadReplay = 2;
    static constexpr int kExitDiverged = 3;
    // The headless drawing surface, in pixels.
    static constexpr int kHeadlessWidth = 800;
    static constexpr int kHeadlessHeight = 480;
    static constexpr int kWindowWidth = 1200;
    static constexpr int kWindowHeight = 720;
    // How long --watch waits for the run to download.
    static constexpr double kWatchDownloadSeconds = 30;

    explicit DesktopHost(DesktopOptions options, TorvekApp::SceneFactory firstScene = nullptr);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // The app the host runs.
    TorvekApp& app() { return app_; }

    // Runs until the window is closed, the game ends itself or the frame limit is reached; a playback runs
    // until its recording ends. Returns the process exit code: 0; 1 when the game could not start or the
    // screenshot could not be written; kExitBadReplay when the replay cannot be read; kExitDiverged when the
    // game no longer plays as recorded.
    int run();

    // The parts of run(), for tests that drive the host themselves.
    // Takes the data directory (one game per directory), then starts SDL, the window or surface, the
    // engine and the app; false (with the reason on stderr) on failure, and when another game holds the
    // data directory (nothing in it is touched then). A data directory that cannot be written is told on
    // stderr and on screen, and the game runs without saving.
    bool start();
    // Handles one event; false when the app should quit. Losing focus or being minimised sends the app to
    // the background, regaining focus or being restored brings it back.
    bool handleEvent(const SDL_Event& event);
    // One frame of the loop: the scripted taps due, then a step of dt seconds. In the background (the app's
    // frame loop stopped) nothing runs and it returns false.
    bool stepFrame(float dt);
    // Tears everything down; safe to call more than once.
    void shutDown();
    bool isInBackground() const { return inBackground_; }
    // The recording of this run (null while playing back, or when it could not be written).
    engine::ReplayRecorder* recorder() { return recorder_.get(); }
    engine::ReplayPlayer* player() { return player_.get(); }

  private:
    void startRecording();
    // The run --watch names, from the scores service, into replay_.
    bool loadWatchedRun(std::string& error);
    void runHeadless();
    void runWindowed();
    void runPlaybackHeadless();
    void runPlaybackWindowed();
    // One frame of a playback; false once the playback is over (ended, diverged, or the game stopped).
    bool stepPlayback();
    bool handlePlaybackEvent(const SDL_Event& event, bool& paused, double& speed);
    void showPlaybackTitle(bool paused, double speed);
    int playbackExitCode() const;
    // Waits a little for an event while in the background and handles it; false when the app should quit.
    bool waitInBackground();
    // Plays the scripted taps and keys due before the next frame.
    void playTaps();
    void enterBackground();
    void enterForeground();
    bool frameLimitReached() const;
    // The scores service's address: --scores, else the build's; "" for none.
    std::string scoresUrl() const;
    bool saveScreenshot();
    bool claimDataDirectory(const std::string& dir);

    DesktopOptions options_;
    TorvekApp app_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<HostEngine> hosted_;
    std::unique_ptr<engine::ReplayRecorder> recorder_;
    std::unique_ptr<engine::ReplayPlayer> player_;
    std::unique_ptr<DesktopScores> scores_;  // finished games to the scores service, when one is set
    engine::ReplayFile replay_;              // the replay to play, until the player takes it
    std::string playbackDir_;                // the playback's private data directory
    int startFailure_ = 1;
    std::unique_ptr<DataDirectoryLock> lock_;
    bool dataDirWritable_ = true;
    long framesRun_ = 0;
    bool sdlStarted_ = false;
    bool inBackground_ = false;
};
