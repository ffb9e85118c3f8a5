#include "WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "WebDialogs.h"
#include "engine/Engine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SdlRenderer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameStateDigest.h"
#include "platform/desktop/DesktopBridgePeer.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/DesktopReplay.h"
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
    const TorvekApp::ContextAttributes a = app_.contextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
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
    DesktopReplay::readDataFiles(kDataDirectory, replayHeader_);
    config.seedSource = [seed = replayHeader_.seed, step = replayHeader_.seedStep, n = 0u]() mutable {
        return seed + step * n++;
    };
    engine::Engine& e = engine::Engine::install(std::move(config));
    e.stage().setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    e.stage().getEventDispatcher().setTouchFirst(torvek_page_touch_first() != 0);
    DesktopBridgePeer::Services services;
    services.dialogs = std::make_unique<WebDialogs>([this] { offerReplay(); });
    peer_ = std::make_unique<DesktopBridgePeer>(e.bridge(), std::move(services));
    e.bridge().setPeer(peer_.get());
    input_ = std::make_unique<DesktopInput>(e.stage());
    input_->openGamepads();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
    app_.launch();
    clock_ = FrameClock(e.stage().getAnimationInterval());
    startRecording();
    followPage();
    return true;
}

void WebHost::startRecording() {
    engine::Engine& e = engine::Engine::get();
    replayHeader_.gameVersion = TORVEK_VERSION;
    replayHeader_.frameTime = static_cast<float>(clock_.interval());
    engine::Settings& settings = e.settings();
    replayHeader_.startLevel =
        settings.getIntegerForKey("is_save_game") == 1 ? settings.getIntegerForKey("game_level") : 1;
    const std::string path = std::string(kDataDirectory) + "/" + DesktopReplay::kLastReplayName;
    std::string error;
    recorder_ = engine::ReplayRecorder::start(e, path, replayHeader_, GameStateDigest::fill, error);
    if (!recorder_) std::fprintf(stderr, "torvek: %s; this run is not recorded\n", error.c_str());
    replayHeader_.files.clear();
}

bool WebHost::showsMenu() {
    engine::Scene* scene = engine::Engine::get().stage().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return false;
    auto* menu = dynamic_cast<MenuScene*>(scene->getChildren().front().get());
    return menu && !menu->getIsUpdateScene() && !menu->getChildByTag(kPopupTag);
}

void WebHost::offerReplay() {
    if (!recorder_) return;
    recorder_->flush();
    torvek_offer_file(recorder_->path().c_str(), "torvek-last.replay");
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
    input_->handle(event);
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
        input_->releaseAll();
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
    DownloadLinkImageGame::clearInstance();
    if (engine::Engine::isInstalled()) {
        engine::Engine::get().bridge().setPeer(nullptr);
        input_.reset();
        engine::Engine::uninstall();
    }
    peer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    torvek_page_ended();
}
