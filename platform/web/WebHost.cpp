#include "WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Stage.h"
#include "platform/host/ExternalLinks.h"
#include "platform/host/HostEngine.h"
#include "platform/host/HostInput.h"
#include "services/DownloadLinkImageGame.h"

// In page/host.js.
extern "C" {
double torvek_page_seed();
int torvek_page_width();
int torvek_page_height();
void torvek_note_frame(double stepMs);
void torvek_page_ended();
void torvek_open_tab(const char* url);
}

namespace {

constexpr const char* kTitle = "Torvek";

void fail(const char* what) {
    std::fprintf(stderr, "torvek: %s: %s\n", what, SDL_GetError());
}

// Runs when the browser hides or shows the tab, at once: a hidden tab gets no animation frames, so waiting
// for the next one would leave the music playing in the background.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* host) {
    static_cast<WebHost*>(host)->setVisible(!event->hidden);
    return EM_FALSE;
}

}  // namespace

WebHost::WebHost(Options options) : options_(options) {}

WebHost::~WebHost() {
    finish();
}

WebHost::Options WebHost::optionsFromPage() {
    Options options;
    const double seed = torvek_page_seed();
    if (seed >= 0 && seed <= 4294967295.0) options.seed = static_cast<unsigned>(seed);
    return options;
}

void WebHost::fitShape(int pageWidth, int pageHeight, int& width, int& height) {
    pageWidth = std::max(pageWidth, kShapeWidth);
    pageHeight = std::max(pageHeight, kShapeHeight);
    if (pageWidth * kShapeHeight > pageHeight * kShapeWidth) {
        height = pageHeight;
        width = pageHeight * kShapeWidth / kShapeHeight;
    } else {
        width = pageWidth;
        height = pageWidth * kShapeHeight / kShapeWidth;
    }
}

bool WebHost::start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        fail("cannot start SDL");
        return false;
    }
    HostEngine::requestContext(app_.contextAttributes());
    int width = 0, height = 0;
    fitShape(torvek_page_width(), torvek_page_height(), width, height);
    // High-DPI: the canvas holds device pixels while events and the page measure CSS pixels.
    window_ = SDL_CreateWindow(kTitle, 0, 0, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        fail("cannot open the canvas");
        return false;
    }
    std::unique_ptr<engine::Renderer> renderer = engine::SdlRenderer::createForWindow(window_);
    if (!renderer) {
        fail("cannot create the renderer");
        return false;
    }

    engine::Engine::Config config;
    config.resourceRoot = kResourceRoot;
    config.writablePath = kDataDirectory;
    config.renderer = std::move(renderer);
    // The browser holds the sound back until the first touch or key; SDL resumes it then.
    config.makeAudio = [](engine::Files& files) -> std::unique_ptr<engine::Audio> {
        return engine::SdlAudio::open(files);
    };
    if (options_.seed) {
        const unsigned seed = *options_.seed;
        config.seedSource = [seed] { return seed; };
    }
    HostBridgePeer::Services services;
    // The rating question, the leaderboard and the intermission are the host's panels inside the canvas;
    // links open in a new tab that gets no handle on the game's page ("noopener", "noreferrer").
    services.dialogs = HostDialogs::inGameWindow([](const std::string& url) {
        if (ExternalLinks::isOpenableUrl(url)) torvek_open_tab(url.c_str());
    });
    hosted_ = std::make_unique<HostEngine>(
        std::move(config), engine::Size(static_cast<float>(width), static_cast<float>(height)),
        std::move(services));
    hosted_->input().openGamepads();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
    app_.launch();
    return true;
}

void WebHost::fitCanvas() {
    int width = 0, height = 0;
    fitShape(torvek_page_width(), torvek_page_height(), width, height);
    int current = 0, currentHeight = 0;
    SDL_GetWindowSize(window_, &current, &currentHeight);
    if (current == width && currentHeight == height) return;
    SDL_SetWindowSize(window_, width, height);
    engine::Engine::get().stage().setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

void WebHost::frame() {
    if (finished_) return;
    engine::Stage& stage = engine::Engine::get().stage();
    // The page may have changed size (rotation, full screen, a resized window).
    fitCanvas();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (stage.isEndRequested()) {
        finish();
        return;
    }
    const double now = emscripten_get_now();
    if (!stage.isAnimating()) {
        clockStale_ = true;
        return;
    }
    // Animation frames come at the display's rate; the game asks for its own frame interval at most.
    const double intervalMs = std::max(stage.getAnimationInterval(), 0.001) * 1000.0;
    if (!clockStale_ && now - lastFrameMs_ < intervalMs * 0.9) return;
    const double dt = clockStale_ ? intervalMs / 1000.0 : (now - lastFrameMs_) / 1000.0;
    clockStale_ = false;
    lastFrameMs_ = now;
    stage.step(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds)));
    torvek_note_frame(emscripten_get_now() - now);
}

void WebHost::handleEvent(const SDL_Event& event) {
    // The tab's visibility comes straight from the browser (setVisible); losing the keyboard focus is no
    // background. A page is closed by the browser, not by the game.
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_QUIT) return;
    hosted_->input().handle(event);
}

void WebHost::setVisible(bool visible) {
    if (finished_) return;
    if (visible)
        enterForeground();
    else
        enterBackground();
}

void WebHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    hosted_->input().releaseAll();
    app_.enterBackground();
}

void WebHost::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    app_.enterForeground();
}

void WebHost::finish() {
    if (finished_) return;
    finished_ = true;
    emscripten_cancel_main_loop();
    DownloadLinkImageGame::clearInstance();
    hosted_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    torvek_page_ended();
}
