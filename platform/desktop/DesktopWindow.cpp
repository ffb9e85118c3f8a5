#include "DesktopWindow.h"

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, int width, int height) {
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return nullptr;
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
    SDL_SetWindowFullscreen(window_, isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
