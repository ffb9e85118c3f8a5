#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/bridge/Bridge.h"
#include "game/TorvekApp.h"

class HostEngine;

// Runs the game in a web page: the canvas as the window, frames on the browser's animation frames, input
// through the desktop's SDL input (fingers, mouse, keys, gamepads), the bridge answered as on the desktop,
// and the data directory kept in the browser's storage (set up by the page before start).
class WebHost {
  public:
    // Longest time one frame may advance the game, as on the desktop.
    static constexpr double kMaxFrameSeconds = 0.25;
    // The game's shape: the canvas is the largest 5:3 rectangle that fits the page.
    static constexpr int kShapeWidth = 5;
    static constexpr int kShapeHeight = 3;
    // Where the page puts the packed resources and the persistent data directory.
    static constexpr const char* kResourceRoot = "/Resources";
    static constexpr const char* kDataDirectory = "/data";

    struct Options {
        std::optional<unsigned> seed;  // "?seed=N" in the page's address (tests)
    };

    explicit WebHost(Options options);
    ~WebHost();

    // The options in the page's address.
    static Options optionsFromPage();

    // Starts SDL on the canvas, the engine and the app; false (with the reason on stderr) on failure.
    bool start();
    // One animation frame: events, then a step of the game unless it is stopped.
    void frame();
    // The tab was hidden (the phone's background: the loop and the music stop) or shown again.
    void setVisible(bool visible);
    // The largest 5:3 size inside a page of the given size, in CSS pixels.
    static void fitShape(int pageWidth, int pageHeight, int& width, int& height);

  private:
    void fitCanvas();
    void handleEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void finish();

    Options options_;
    TorvekApp app_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<HostEngine> hosted_;
    double lastFrameMs_ = 0;
    bool clockStale_ = true;
    bool inBackground_ = false;
    bool finished_ = false;
};
