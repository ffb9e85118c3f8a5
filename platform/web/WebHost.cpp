#include "WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SdlRenderer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Stage.h"
#include "platform/host/ExternalLinks.h"
#include "platform/host/HostEngine.h"
#include "platform/host/HostInput.h"
#include "platform/host/HostReplay.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"

#ifndef TORVEK_VERSION
#define TORVEK_VERSION "unknown"
#endif

// In page/host.js.
extern "C" {
double torvek_page_seed();
int torvek_page_width();
int torvek_page_height();
int torvek_page_touch_first();
int torvek_page_covered();
int torvek_page_focused();
int torvek_page_storage_failing();
void torvek_note_menu(int onMenu);
void torvek_note_frame(double stepMs);
void torvek_page_ended();
void torvek_offer_file(const char* path, const char* name);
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
    // High-DPI: the canvas holds device pixels while events and the page measure CSS pixels. The window is
    // made for OpenGL at once: made without it, the renderer would make it again, and SDL takes a canvas
    // made a second time for one whose CSS size the page sets, which it then never changes.
    window_ = SDL_CreateWindow(kTitle, 0, 0, width, height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        fail("cannot open the canvas");
        return false;
    }
    pixelRatio_ = emscripten_get_device_pixel_ratio();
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
    // As on the desktop: the n-th level built draws seed + n * step, and the replay carries both.
    replayHeader_.seed = options_.seed ? *options_.seed : static_cast<uint32_t>(std::time(nullptr));
    replayHeader_.seedStep = options_.seed ? 0 : 1;
    HostReplay::readDataFiles(kDataDirectory, replayHeader_);
    config.seedSource = [seed = replayHeader_.seed, step = replayHeader_.seedStep, n = 0u]() mutable {
        return seed + step * n++;
    };
    HostBridgePeer::Services services;
    // The rating question, the leaderboard (which also hands over this run's replay) and the intermission
    // are the host's panels inside the canvas; links open in a new tab that gets no handle on the game's
    // page ("noopener", "noreferrer").
    services.dialogs = HostDialogs::inGameWindow(
        [](const std::string& url) {
            if (ExternalLinks::isOpenableUrl(url)) torvek_open_tab(url.c_str());
        },
        {"Replay file", [this] { offerReplay(); }});
    hosted_ = std::make_unique<HostEngine>(
        std::move(config), engine::Size(static_cast<float>(width), static_cast<float>(height)),
        std::move(services));
    engine::Engine& e = hosted_->engine();
    e.stage().getEventDispatcher().setTouchFirst(torvek_page_touch_first() != 0);
    hosted_->input().openGamepads();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
    app_.launch();
    clock_ = FrameClock(e.stage().getAnimationInterval());
    startRecording();
    followPage();
    return true;
}

void WebHost::startRecording() {
    recorder_ = HostReplay::record(hosted_->engine(), app_, "", replayHeader_, TORVEK_VERSION);
}

void WebHost::offerReplay() {
    if (!recorder_) return;
    recorder_->flush();
    torvek_offer_file(recorder_->path().c_str(), "torvek-last.replay");
}

bool WebHost::showsMenu() {
    engine::Scene* scene = engine::Engine::get().stage().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return false;
    auto* menu = dynamic_cast<MenuScene*>(scene->getChildren().front().get());
    return menu && !menu->getIsUpdateScene() && !menu->getChildByTag(kPopupTag);
}

void WebHost::followPage() {
    fitCanvas();
    const bool onMenu = showsMenu();
    if (onMenu != onMenu_) {
        onMenu_ = onMenu;
        torvek_note_menu(onMenu ? 1 : 0);
    }
    setAway(kCovered, torvek_page_covered() != 0);
    setAway(kUnfocused, torvek_page_focused() == 0);
    const bool failing = torvek_page_storage_failing() != 0;
    if (failing == storageFailing_) return;
    storageFailing_ = failing;
    engine::NoticeBoard& notices = engine::Engine::get().stage().notices();
    if (failing)
        notices.postLasting(kNoticeNotKept);
    else
        notices.withdraw(kNoticeNotKept);
}

void WebHost::fitCanvas() {
    int width = 0, height = 0;
    fitShape(torvek_page_width(), torvek_page_height(), width, height);
    const double ratio = emscripten_get_device_pixel_ratio();
    int current = 0, currentHeight = 0;
    SDL_GetWindowSize(window_, &current, &currentHeight);
    if (current == width && currentHeight == height && ratio == pixelRatio_) return;
    if (current == width && currentHeight == height) {
        // Only the pixel ratio changed (the page was zoomed, or moved to another screen): SDL sizes the
        // canvas anew, and tells the renderer, only for a size that differs.
        SDL_SetWindowSize(window_, width + 1, height);
    }
    pixelRatio_ = ratio;
    SDL_SetWindowSize(window_, width, height);
    engine::Engine::get().stage().setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

void WebHost::frame() {
    if (finished_) return;
    engine::Stage& stage = engine::Engine::get().stage();
    followPage();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (stage.isEndRequested()) {
        finish();
        return;
    }
    if (!stage.isAnimating()) {
        // Time spent away is not played.
        clock_.restart();
        return;
    }
    const double startMs = emscripten_get_now();
    const float dt = static_cast<float>(clock_.interval());
    for (int i = 0; i < clock_.mostFramesAtOnce() && clock_.takeFrame(startMs / 1000.0); ++i) {
        const double stepStart = emscripten_get_now();
        stage.step(dt);
        torvek_note_frame(emscripten_get_now() - stepStart);
        if (stage.isEndRequested() || !stage.isAnimating()) break;
    }
}

void WebHost::handleEvent(const SDL_Event& event) {
    // The page tells the tab's visibility and the window's focus itself (setVisible, followPage); a page
    // is closed by the browser, not by the game.
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_QUIT) return;
    hosted_->input().handle(event);
}

void WebHost::setVisible(bool visible) {
    if (finished_) return;
    setAway(kHidden, !visible);
}

void WebHost::setAway(Away reason, bool away) {
    const bool wasAway = away_ != 0;
    away_ = away ? away_ | reason : away_ & ~reason;
    const bool isAway = away_ != 0;
    if (isAway == wasAway) return;
    if (isAway) {
        hosted_->input().releaseAll();
        if (recorder_) recorder_->recordFocus(false);
        app_.enterBackground();
        // A page in the background may be ended without notice: what was played so far is kept.
        if (recorder_) recorder_->flush();
    } else {
        if (recorder_) recorder_->recordFocus(true);
        app_.enterForeground();
    }
}

void WebHost::finish() {
    if (finished_) return;
    finished_ = true;
    emscripten_cancel_main_loop();
    if (recorder_) recorder_->finish();
    recorder_.reset();
    app_.services().stopRemoteCheck();
    hosted_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    torvek_page_ended();
}
