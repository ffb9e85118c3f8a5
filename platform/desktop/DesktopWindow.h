#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/math/Size.h"

// The game's resizable window; F11 switches it between windowed and full screen (at the desktop's size).
class DesktopWindow {
  public:
    // Null when no window can be made (the reason is in SDL_GetError).
    static std::unique_ptr<DesktopWindow> open(const std::string& title, int width, int height);
    ~DesktopWindow();

    SDL_Window* get() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    // The size in the units mouse events use.
    engine::Size size() const;
    // Switches between the window and the desktop's full-screen mode; leaving it gives the window back its
    // earlier place and size.
    void toggleFullScreen();
    bool isFullScreen() const;

  private:
    explicit DesktopWindow(SDL_Window* w) : window_(w) {}
    SDL_Window* window_;
    // Where the window was before it went full screen.
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
};
