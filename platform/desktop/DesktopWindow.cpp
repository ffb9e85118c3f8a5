#include "DesktopWindow.h"

#include <cstddef>

#include "engine/render/Image.h"

// The application icon's PNG bytes, compiled in by the build (EmbedFile.cmake).
extern const unsigned char kWindowIconPng[];
extern const size_t kWindowIconPng_SIZE;

namespace {

// The application icon on the window's title bar and in the task switcher. A window without it still works.
void showIcon(SDL_Window* window) {
    engine::Image icon;
    if (!engine::Image::decode(kWindowIconPng, kWindowIconPng_SIZE, icon)) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, int width, int height) {
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return nullptr;
    showIcon(w);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(w));
}

DesktopWindow::~DesktopWindow() {
    SDL_DestroyWindow(window_);
}

engine::Size DesktopWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

bool DesktopWindow::isFullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::toggleFullScreen() {
    if (isFullScreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    // Without a window manager nobody acts on the full-screen request and the window keeps its size while
    // SDL draws for the whole display. Covering the display first makes both agree; a window manager then
    // takes over as usual.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}
