#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/bridge/Bridge.h"
#include "engine/replay/ReplayFile.h"
#include "game/TorvekApp.h"
#include "platform/host/FrameClock.h"

class HostEngine;

namespace engine {
class ReplayRecorder;
}

// Runs the game in a web page: the canvas as the window, fixed frames paced on the browser's animation
// frames, input through the hosts' SDL input (fingers, mouse, keys, gamepads), the bridge answered as on
// the desktop, the data directory kept in the browser's storage (set up by the page before start), and every
// run recorded there as a replay.
class WebHost {
  public:
    // The game's shape: the canvas is the largest 5:3 rectangle that fits the page.
    static constexpr int kShapeWidth = 5;
    static constexpr int kShapeHeight = 3;
    // Where the page puts the packed resources and the persistent data directory.
    static constexpr const char* kResourceRoot = "/Resources";
    static constexpr const char* kDataDirectory = "/data";
    // What the notice banner says while the browser keeps nothing.
    static constexpr const char* kNoticeNotKept =
        "Progress will not be kept: this browser refuses to store it";

    struct Options {
        std::optional<unsigned> seed;  // "?seed=N" in the page's address (tests)
    };

    explicit WebHost(Options options);
    ~WebHost();

    // The options in the page's address.
    static Options optionsFromPage();

    // Starts SDL on the canvas, the engine and the app; false (with the reason on stderr) on failure.
    bool start();
    // One animation frame: the page's state, events, then the game's frames due unless it is stopped.
    void frame();
    // The tab was hidden (the phone's background: the loop and the music stop) or shown again.
    void setVisible(bool visible);
    // The largest 5:3 size inside a page of the given size, in CSS pixels.
    static void fitShape(int pageWidth, int pageHeight, int& width, int& height);

  private:
    // Why the game is away from the player; it plays only while none holds.
    enum Away : unsigned { kHidden = 1, kCovered = 2, kUnfocused = 4 };

    void followPage();
    // The main menu shows with no dialog over it.
    static bool showsMenu();
    void fitCanvas();
    void setAway(Away reason, bool away);
    void startRecording();
    // Hands the player this run's replay so far as a file download.
    void offerReplay();
    void handleEvent(const SDL_Event& event);
    void finish();

    Options options_;
    TorvekApp app_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<HostEngine> hosted_;
    std::unique_ptr<engine::ReplayRecorder> recorder_;
    engine::ReplayFile::Header replayHeader_;
    FrameClock clock_{1.0 / 60.0};
    double pixelRatio_ = 0;
    unsigned away_ = 0;
    bool storageFailing_ = false;
    bool onMenu_ = false;
    bool finished_ = false;
};
