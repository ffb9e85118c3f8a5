#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "DataDirectory.h"
#include "DesktopBridgePeer.h"
#include "DesktopInput.h"
#include "DesktopWindow.h"
#include "ResourceDirectory.h"
#include "engine/Engine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Stage.h"
#include "services/DownloadLinkImageGame.h"

namespace {

constexpr const char* kWindowTitle = "Torvek";
constexpr int kBackgroundWaitMs = 100;

void fail(const char* what) {
    std::fprintf(stderr, "torvek: %s: %s\n", what, SDL_GetError());
}

void requestContext(const TorvekApp::ContextAttributes& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

}  // namespace

DesktopHost::DesktopHost(DesktopOptions options, TorvekApp::SceneFactory firstScene)
    : options_(std::move(options)), app_(std::move(firstScene)) {}

DesktopHost::~DesktopHost() {
    shutDown();
}

int DesktopHost::run() {
    if (!start()) {
        shutDown();
        return 1;
    }
    if (options_.headless)
        runHeadless();
    else
        runWindowed();
    bool ok = options_.screenshot.empty() || saveScreenshot();
    shutDown();
    return ok ? 0 : 1;
}

bool DesktopHost::start() {
    std::string error;
    const std::string resources =
        ResourceDirectory::resolve(options_.resourceDir, ResourceDirectory::executableDir(), error);
    if (resources.empty()) {
        std::fprintf(stderr, "torvek: %s\n", error.c_str());
        return false;
    }
    if (options_.headless) {
        // Needs no display: SDL's dummy video driver, drawing into a surface of our own.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    Uint32 flags =
        options_.headless ? SDL_INIT_VIDEO : SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    if (SDL_Init(flags) != 0) {
        fail("cannot start SDL");
        return false;
    }
    sdlStarted_ = true;

    std::unique_ptr<engine::Renderer> renderer;
    engine::Size frame(kHeadlessWidth, kHeadlessHeight);
    if (options_.headless) {
        renderer = engine::SdlRenderer::createForSurface(kHeadlessWidth, kHeadlessHeight);
    } else {
        requestContext(app_.contextAttributes());
        window_ = DesktopWindow::open(kWindowTitle, kWindowWidth, kWindowHeight);
        if (!window_) {
            fail("cannot open the window");
            return false;
        }
        renderer = engine::SdlRenderer::createForWindow(window_->get());
        frame = window_->size();
    }
    if (!renderer) {
        fail("cannot create the renderer");
        return false;
    }

    engine::Engine::Config config;
    config.resourceRoot = resources;
    config.writablePath = DataDirectory::resolve(options_.dataDir);
    config.renderer = std::move(renderer);
    if (!options_.headless)
        config.makeAudio = [](engine::Files& files) -> std::unique_ptr<engine::Audio> {
            return engine::SdlAudio::open(files);
        };
    if (options_.seed) {
        unsigned seed = *options_.seed;
        config.seedSource = [seed] { return seed; };
    }
    engine::Engine& e = engine::Engine::install(std::move(config));
    e.stage().setFrameSize(frame);
    peer_ = std::make_unique<DesktopBridgePeer>(e.bridge());
    e.bridge().setPeer(peer_.get());
    input_ = std::make_unique<DesktopInput>(e.stage());
    if (!options_.headless) input_->openGamepads();
    app_.launch();
    return true;
}

bool DesktopHost::frameLimitReached() const {
    return options_.frames >= 0 && framesRun_ >= options_.frames;
}

void DesktopHost::playTaps() {
    for (const DesktopOptions::Tap& tap : options_.taps) {
        if (tap.frame == framesRun_) input_->tap(engine::Vec2(tap.x, tap.y));
    }
}

void DesktopHost::runHeadless() {
    engine::Stage& stage = engine::Engine::get().stage();
    engine::Renderer* renderer = stage.getRenderer();
    if (options_.noDraw) stage.setRenderer(nullptr);
    const float dt = static_cast<float>(stage.getAnimationInterval());
    while (!frameLimitReached() && !stage.isEndRequested()) {
        // Only pushed events and signals arrive here (Ctrl-C is a quit).
        SDL_Event event;
        bool quit = false;
        while (!quit && SDL_PollEvent(&event)) quit = !handleEvent(event);
        if (quit) break;
        playTaps();
        stage.step(dt);
        ++framesRun_;
    }
    stage.setRenderer(renderer);
    // The screenshot shows the last frame as it would have been drawn.
    if (options_.noDraw && !options_.screenshot.empty()) stage.draw();
}

void DesktopHost::runWindowed() {
    engine::Stage& stage = engine::Engine::get().stage();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = now();
    double nextFrame = last;
    bool clockStale = true;
    while (!frameLimitReached() && !stage.isEndRequested()) {
        SDL_Event event;
        bool quit = false;
        while (!quit && SDL_PollEvent(&event)) quit = !handleEvent(event);
        if (quit || stage.isEndRequested()) break;
        if (!stage.isAnimating()) {
            // Stopped (in the background): wait for events without spinning; time spent here is not played.
            clockStale = true;
            if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs) && !handleEvent(event)) break;
            continue;
        }
        const double interval = std::max(stage.getAnimationInterval(), 0.001);
        double t = now();
        double dt = clockStale ? interval : t - last;
        clockStale = false;
        last = t;
        playTaps();
        stage.step(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds)));
        ++framesRun_;

        nextFrame += interval;
        t = now();
        if (nextFrame < t - interval) nextFrame = t;  // fell far behind: do not race to catch up
        if (nextFrame > t) SDL_Delay(static_cast<Uint32>((nextFrame - t) * 1000.0));
    }
}

bool DesktopHost::handleEvent(const SDL_Event& event) {
    engine::Stage& stage = engine::Engine::get().stage();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (window_) stage.setFrameSize(window_->size());
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                default:
                    break;
            }
            return true;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat && window_) {
                window_->toggleFullScreen();
                stage.setFrameSize(window_->size());
            }
            break;
        default:
            break;
    }
    input_->handle(event);
    return true;
}

void DesktopHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    input_->releaseAll();
    app_.enterBackground();
}

void DesktopHost::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    app_.enterForeground();
}

bool DesktopHost::saveScreenshot() {
    engine::Image image;
    if (!engine::Engine::get().renderer().readPixels(image) || image.empty() ||
        !image.savePng(options_.screenshot)) {
        std::fprintf(stderr, "torvek: cannot write the screenshot %s\n", options_.screenshot.c_str());
        return false;
    }
    return true;
}

void DesktopHost::shutDown() {
    // The player asked to leave: the window goes at once, before the sound device and the renderer close.
    if (window_) SDL_HideWindow(window_->get());
    // Its requests and its picture belong to the engine about to go.
    DownloadLinkImageGame::clearInstance();
    if (engine::Engine::isInstalled()) {
        engine::Engine::get().bridge().setPeer(nullptr);
        input_.reset();
        engine::Engine::uninstall();
    }
    peer_.reset();
    window_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
}
