#include "DesktopHost.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "AutoplayReport.h"
#include "DataDirectory.h"
#include "DataDirectoryLock.h"
#include "DesktopBrowser.h"
#include "DesktopReplay.h"
#include "DesktopScores.h"
#include "DesktopWindow.h"
#include "ResourceDirectory.h"
#include "engine/Engine.h"
#include "engine/audio/module/SoundModule.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SdlRenderer.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"
#include "engine/storage/Settings.h"
#include "game/GameStateDigest.h"
#include "model/Texts.h"
#include "platform/host/FrameClock.h"
#include "platform/host/HostBridgePeer.h"
#include "platform/host/HostEngine.h"
#include "platform/host/HostInput.h"
#include "platform/host/HostReplay.h"
#include "services/DownloadLinkImageGame.h"

#ifndef TORVEK_SCORES_URL
#define TORVEK_SCORES_URL ""
#endif
#ifndef TORVEK_VERSION
#define TORVEK_VERSION "unknown"
#endif
#ifndef TORVEK_RATE_URL
#define TORVEK_RATE_URL ""
#endif

namespace {

constexpr const char* kWindowTitle = "Torvek";
constexpr int kBackgroundWaitMs = 100;
// Playback speeds in the window, as multiples of real time.
constexpr double kSlowestPlayback = 0.25;
constexpr double kFastestPlayback = 64.0;
// The playback's title is refreshed every this many drawn frames.
constexpr int kTitleEvery = 10;
// The largest picture the game decodes (a 2048 x 2048 page), in bytes.
constexpr int kLargestPictureBytes = 2048 * 2048 * 4;
// The C library's own thresholds: above the first a buffer is a mapping of its own, above the second the
// free top of the heap goes back to the system.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr const char* kNoticeCannotSave = N_("Nothing can be saved: the data folder cannot be written");

// Pictures pass through large buffers while the game starts (decoded pages, then their textures): kept in
// the C library's heap when freed rather than handed back to the system, the next one reuses pages already
// in memory instead of faulting in fresh ones. Once launched, they go back and large buffers are mappings
// of their own again.
void keepFreedPictureBuffers(bool keep) {
#ifdef __GLIBC__
    if (keep) {
        mallopt(M_MMAP_THRESHOLD, kLargestPictureBytes);
        mallopt(M_TRIM_THRESHOLD, 2 * kLargestPictureBytes);
    } else {
        mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
        malloc_trim(0);
    }
#else
    (void)keep;
#endif
}

// A window can be seen: SDL found a display, rather than falling back to drawing off screen on its own. A
// driver asked for by name (SDL_VIDEODRIVER, as the tests ask for the dummy one) is taken as meant.
bool hasDisplay() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

// Prints SDL's last error, so call it right after the failing call, before another SDL call can
// replace that text.
void fail(const char* what) {
    std::fprintf(stderr, "torvek: %s: %s\n", what, SDL_GetError());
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
        return startFailure_;
    }
    const bool playing = player_ != nullptr;
    if (options_.autoplay) {
        const int code = AutoplayReport::run(app_.services(), {options_.levels.first, options_.levels.last},
                                             {options_.seeds.first, options_.seeds.last},
                                             options_.untilCleared, options_.report);
        shutDown();
        return code;
    }
    if (playing && options_.headless)
        runPlaybackHeadless();
    else if (playing)
        runPlaybackWindowed();
    else if (options_.headless)
        runHeadless();
    else
        runWindowed();
    bool ok = options_.screenshot.empty() || saveScreenshot();
    const int played = playing ? playbackExitCode() : 0;
    shutDown();
    if (played != 0) return played;
    return ok ? 0 : 1;
}

bool DesktopHost::claimDataDirectory(const std::string& dir) {
    std::string made;
    const bool exists = engine::Files::makeDirectories(dir, &made);
    DataDirectoryLock::Outcome outcome = DataDirectoryLock::Outcome::Unavailable;
    std::string lockProblem;
    lock_ = DataDirectoryLock::take(dir, outcome, &lockProblem);
    if (outcome == DataDirectoryLock::Outcome::Busy) {
        engine::DataFile::tell("another game is running on the data directory " + dir +
                               "; this one stops and leaves it as it is");
        return false;
    }
    if (outcome == DataDirectoryLock::Outcome::Unsafe) {
        engine::DataFile::tell("the data directory cannot be locked (" + lockProblem +
                               "); remove that and start again, so that two games never share it");
        return false;
    }
    std::string why;
    dataDirWritable_ = exists && engine::DataFile::isWritableDirectory(dir, &why);
    if (!dataDirWritable_) {
        engine::DataFile::tell("the data directory " + dir + " cannot be written (" + (exists ? why : made) +
                               "); the game runs, but nothing is saved");
    } else if (outcome == DataDirectoryLock::Outcome::Unavailable) {
        engine::DataFile::tell("the data directory cannot be locked (" + lockProblem +
                               "); going on without the lock");
    } else if (const int removed = engine::DataFile::removeStaleTemporaries(dir)) {
        engine::DataFile::tell("removed " + std::to_string(removed) + " temporary " +
                               (removed == 1 ? "file" : "files") + " left in " + dir +
                               " by writes cut short");
    }
    return true;
}

bool DesktopHost::loadWatchedRun(std::string& error) {
    const std::string url = scoresUrl();
    if (url.empty()) {
        error = "--watch needs a scores service (--scores URL)";
        return false;
    }
    const std::string bytes = DesktopScores::downloadRun(url, options_.watch, kWatchDownloadSeconds, error);
    return !bytes.empty() && engine::ReplayFile::parse(bytes, replay_, error);
}

bool DesktopHost::start() {
    keepFreedPictureBuffers(true);
    const bool playing = !options_.replay.empty() || options_.watch > 0;
    if (playing) {
        std::string error;
        if (!(options_.watch > 0 ? loadWatchedRun(error)
                                 : DesktopReplay::load(options_.replay, replay_, error)) ||
            (playbackDir_ = DesktopReplay::unpackDataFiles(replay_.header, error)).empty()) {
            std::fprintf(stderr, "torvek: %s\n", error.c_str());
            startFailure_ = kExitBadReplay;
            return false;
        }
        if (replay_.header.gameVersion != TORVEK_VERSION)
            std::fprintf(stderr,
                         "torvek: the replay was recorded by version %s, this is %s; it may play "
                         "differently\n",
                         replay_.header.gameVersion.c_str(), TORVEK_VERSION);
        if (!replay_.ended)
            std::fprintf(stderr,
                         "torvek: the replay has no end record (its game stopped early); playing "
                         "to frame %llu\n",
                         static_cast<unsigned long long>(replay_.endFrame));
    }
    std::string error;
    const std::string resources =
        ResourceDirectory::resolve(options_.resourceDir, ResourceDirectory::executableDir(), error);
    if (resources.empty()) {
        std::fprintf(stderr, "torvek: %s\n", error.c_str());
        return false;
    }
    // A playback runs on a private copy of the recorded data files, never on the player's own.
    const std::string dataDir = playing ? playbackDir_ : DataDirectory::resolve(options_.dataDir);
    if (!claimDataDirectory(dataDir)) return false;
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
    if (!options_.headless && !hasDisplay()) {
        std::fprintf(stderr,
                     "torvek: there is no display to open the window on (DISPLAY is not set); start it in "
                     "a desktop session, or use --headless\n");
        return false;
    }

    std::unique_ptr<engine::Renderer> renderer;
    engine::Size frame(kHeadlessWidth, kHeadlessHeight);
    if (options_.headless && (playing || options_.noDraw) && options_.screenshot.empty()) {
        // Nothing to look at: a headless playback, or a run without drawing, steps the game with a renderer
        // that draws nothing (and so decodes no picture, only reads its size).
        renderer = std::make_unique<engine::NullRenderer>();
    } else if (options_.headless) {
        renderer = engine::SdlRenderer::createForSurface(kHeadlessWidth, kHeadlessHeight);
    } else {
        HostEngine::requestContext(app_.contextAttributes());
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
    config.writablePath = dataDir;
    config.renderer = std::move(renderer);
    if (!options_.headless)
        config.makeAudio = [](engine::Files& files) -> std::unique_ptr<engine::Audio> {
            return engine::ModuleAudio::start(files);
        };
    if (!playing) {
        // A recording carries the data the run starts from and the seeds it will draw.
        replay_.header.seed = options_.seed ? *options_.seed : static_cast<uint32_t>(std::time(nullptr));
        replay_.header.seedStep = options_.seed ? 0 : 1;
        HostReplay::readDataFiles(config.writablePath, replay_.header);
    }
    // The n-th level built draws seed + n * step: a fixed --seed gives every level the same seed, as before.
    config.seedSource = [seed = replay_.header.seed, step = replay_.header.seedStep, n = 0u]() mutable {
        return seed + step * n++;
    };
    HostBridgePeer::Services services;
    if (playing) {
        // The peer still sees the game's requests (its panels in the game window show and take input as in
        // the run), but opens nothing and ends nothing; its answers are the recorded ones.
        services.dialogs = HostDialogs::inGameWindow();
        services.quit = [] {};
    } else {
        // With a scores service, the leaderboard also shows everyone's best.
        HostAnswers::EveryoneFetch everyone;
        if (!options_.autoplay && !scoresUrl().empty())
            everyone = [this](HostAnswers::EveryoneDone done) {
                if (scores_)
                    scores_->fetchEveryone(std::move(done));
                else
                    done(false, {});
            };
        services.dialogs = HostDialogs::inGameWindow(
            [](const std::string& url) { DesktopBrowser::openUrl(url); }, {}, std::move(everyone));
        services.rateUrl = TORVEK_RATE_URL;
    }
    hosted_ = std::make_unique<HostEngine>(std::move(config), frame, std::move(services));
    engine::Engine& e = hosted_->engine();
    if (!options_.headless && !playing) hosted_->input().openGamepads();
    app_.launch();
    keepFreedPictureBuffers(false);
    if (playing) {
        player_ = std::make_unique<engine::ReplayPlayer>(e, std::move(replay_), GameStateDigest::of(app_),
                                                         [this](bool foreground) {
                                                             if (foreground)
                                                                 app_.enterForeground();
                                                             else
                                                                 app_.enterBackground();
                                                         });
    } else if (!options_.autoplay) {
        startRecording();
        const std::string scores = scoresUrl();
        if (!scores.empty())
            scores_ = std::make_unique<DesktopScores>(app_, scores, e.files().getWritablePath(),
                                                      options_.scoresName, recorder_.get());
    }
    if (!dataDirWritable_) e.stage().notices().post(kNoticeCannotSave);
    return true;
}

void DesktopHost::startRecording() {
    // The data folder's own file is made afresh whatever is at its name; a file the player named is written
    // where the name leads, as any program's output file.
    const auto placement = options_.record.empty() ? engine::ReplayRecorder::Placement::Replace
                                                   : engine::ReplayRecorder::Placement::AsNamed;
    recorder_ = HostReplay::record(hosted_->engine(), app_, options_.record, replay_.header, TORVEK_VERSION,
                                   placement);
}

std::string DesktopHost::scoresUrl() const {
    return options_.scores.empty() ? TORVEK_SCORES_URL : options_.scores;
}

// A negative frames means no limit; 0 stops the loops before the first step.
bool DesktopHost::frameLimitReached() const {
    return options_.frames >= 0 && framesRun_ >= options_.frames;
}

void DesktopHost::playTaps() {
    for (const DesktopOptions::Tap& tap : options_.taps) {
        if (tap.frame == framesRun_) hosted_->input().tap(engine::Vec2(tap.x, tap.y));
    }
    engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
    for (const DesktopOptions::Key& key : options_.keys) {
        if (key.frame != framesRun_) continue;
        events.dispatchKey(key.code, true);
        events.dispatchKey(key.code, false);
    }
}

bool DesktopHost::stepFrame(float dt) {
    engine::Stage& stage = engine::Engine::get().stage();
    if (!stage.isAnimating()) return false;
    playTaps();
    stage.step(dt);
    ++framesRun_;
    if (scores_) scores_->afterFrame();
    return true;
}

bool DesktopHost::waitInBackground() {
    SDL_Event event;
    // False only when an event asks to quit. A wait that times out returns true, so the caller
    // goes round again.
    return !SDL_WaitEventTimeout(&event, kBackgroundWaitMs) || handleEvent(event);
}

void DesktopHost::runHeadless() {
    engine::Stage& stage = engine::Engine::get().stage();
    engine::Renderer* renderer = stage.getRenderer();
    // A null renderer makes the stage step without drawing. The pointer is kept so that it can be
    // put back after the loop.
    if (options_.noDraw) stage.setRenderer(nullptr);
    const float dt = static_cast<float>(stage.getAnimationInterval());
    // Frames follow each other without pacing; each gets the same dt however long it really took.
    while (!frameLimitReached() && !stage.isEndRequested()) {
        // Only pushed events and signals arrive here (Ctrl-C is a quit).
        SDL_Event event;
        bool quit = false;
        while (!quit && SDL_PollEvent(&event)) quit = !handleEvent(event);
        if (quit) break;
        // A step refused by a paused stage turns into a short wait for events, which keeps the
        // loop from spinning.
        if (!stepFrame(dt) && !waitInBackground()) break;
    }
    stage.setRenderer(renderer);
    // The screenshot shows the last frame as it would have been drawn.
    if (options_.noDraw && !options_.screenshot.empty()) stage.draw();
}

void DesktopHost::runWindowed() {
    engine::Stage& stage = engine::Engine::get().stage();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    FrameClock clock(stage.getAnimationInterval());
    const float dt = static_cast<float>(clock.interval());
    while (!frameLimitReached() && !stage.isEndRequested()) {
        SDL_Event event;
        bool quit = false;
        while (!quit && SDL_PollEvent(&event)) quit = !handleEvent(event);
        if (quit || stage.isEndRequested()) break;
        if (!stage.isAnimating()) {
            // Time spent in the background is not played.
            clock.restart();
            if (!waitInBackground()) break;
            continue;
        }
        // Until the frame is due the loop sleeps, woken early only by input, which it handles at once; the
        // wait is rounded up to whole milliseconds so that it never spins through waits of none.
        const double t = now();
        if (!clock.takeFrame(t)) {
            if (SDL_WaitEventTimeout(&event, clock.millisecondsToNext(t)) && !handleEvent(event)) break;
            continue;
        }
        stepFrame(dt);
    }
}

// Returns true while another step can follow. Reaching options_.frames also stops the playback,
// but is no divergence.
bool DesktopHost::stepPlayback() {
    engine::Stage& stage = engine::Engine::get().stage();
    if (player_->diverged() || player_->finished() || frameLimitReached()) return false;
    // Tested after finished(), so a game that ends itself where the recording ends is a normal
    // finish; ending earlier is a divergence.
    if (stage.isEndRequested()) {
        player_->reportDivergence(
            "the game ended itself after frame " + std::to_string(stage.getFrameCount()) +
            ", but the recording goes on to frame " + std::to_string(player_->endFrame()));
        return false;
    }
    // Uses the recorded frame time, not this stage's own interval, because the game must advance
    // exactly as it did in the recording.
    stage.step(player_->file().header.frameTime);
    ++framesRun_;
    return !player_->diverged() && !player_->finished();
}

void DesktopHost::runPlaybackHeadless() {
    while (stepPlayback()) {
        // Only pushed events and signals arrive here (Ctrl-C is a quit).
        SDL_Event event;
        // Drains the whole queue and remembers a quit seen anywhere in it; other events are
        // dropped and do not reach the game.
        bool quit = false;
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        if (quit) break;
    }
}

void DesktopHost::runPlaybackWindowed() {
    engine::Stage& stage = engine::Engine::get().stage();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    const double interval = std::max(static_cast<double>(player_->file().header.frameTime), 0.001);
    bool paused = false;
    double speed = 1.0;
    double owed = 0;  // frames due at this speed, not yet stepped
    bool over = false;
    int shown = 0;
    double nextFrame = now();
    for (;;) {
        SDL_Event event;
        bool quit = false;
        bool stepOnce = false;
        while (!quit && SDL_PollEvent(&event)) {
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RIGHT && paused) stepOnce = true;
            quit = !handlePlaybackEvent(event, paused, speed);
        }
        if (quit) break;
        if (!over && (stepOnce || !paused)) {
            owed = stepOnce ? 1.0 : owed + speed;
            // Faster than real time, only the last frame of each batch is drawn.
            engine::Renderer* renderer = &engine::Engine::get().renderer();
            while (owed >= 1.0 && !over) {
                owed -= 1.0;
                stage.setRenderer(owed >= 1.0 ? nullptr : renderer);
                over = !stepPlayback();
            }
            stage.setRenderer(renderer);
            if (over) {
                // Stays on the last frame until the window is closed, so the viewer sees how it ended.
                std::fprintf(
                    stderr, "torvek: %s\n",
                    player_->diverged() ? player_->divergence().c_str() : "replay played to its end");
                paused = true;
                shown = 0;
            }
        }
        if (stepOnce || paused) stage.drawIfChanged();
        if (shown-- <= 0) {
            showPlaybackTitle(paused, speed);
            shown = kTitleEvery;
        }
        nextFrame += interval;
        const double t = now();
        if (nextFrame < t - FrameClock::kMaxBehindSeconds) nextFrame = t;
        if (nextFrame > t) SDL_Delay(static_cast<Uint32>((nextFrame - t) * 1000.0));
    }
}

bool DesktopHost::handlePlaybackEvent(const SDL_Event& event, bool& paused, double& speed) {
    engine::Stage& stage = engine::Engine::get().stage();
    // The player's own input does not reach the game: only the recorded one does.
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_)
                stage.setFrameSize(window_->size());
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) stage.requestRedraw();
            return true;
        case SDL_KEYDOWN:
            if (event.key.repeat) return true;
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                    return false;
                case SDLK_SPACE:
                    paused = !paused;
                    break;
                case SDLK_UP:
                case SDLK_PLUS:
                case SDLK_KP_PLUS:
                    speed = std::min(speed * 2.0, kFastestPlayback);
                    break;
                case SDLK_DOWN:
                case SDLK_MINUS:
                case SDLK_KP_MINUS:
                    speed = std::max(speed / 2.0, kSlowestPlayback);
                    break;
                case SDLK_F11:
                    if (window_) {
                        window_->toggleFullScreen();
                        stage.setFrameSize(window_->size());
                    }
                    break;
                default:
                    break;
            }
            return true;
        default:
            return true;
    }
}

void DesktopHost::showPlaybackTitle(bool paused, double speed) {
    if (!window_) return;
    const double frameTime = player_->file().header.frameTime;
    // Positions are frame counts times the recorded frame time, so the title shows game time
    // whatever the playback speed.
    const double at = static_cast<double>(player_->frame()) * frameTime;
    const double total = static_cast<double>(player_->endFrame()) * frameTime;
    char title[160];
    // Divergence and the end come before the pause, because the loop also sets paused when the
    // playback is over.
    const char* state = player_->diverged()   ? "diverged"
                        : player_->finished() ? "ended"
                        : paused              ? "paused"
                                              : "";
    // 125.5 seconds come out as 2:05.5: whole minutes first, then the rest padded to four
    // characters.
    std::snprintf(title, sizeof title, "Torvek replay %d:%04.1f / %d:%04.1f  x%g  %s",
                  static_cast<int>(at) / 60, at - 60 * (static_cast<int>(at) / 60),
                  static_cast<int>(total) / 60, total - 60 * (static_cast<int>(total) / 60), speed, state);
    SDL_SetWindowTitle(window_->get(), title);
}

// Needs player_, so call it before shutDown. A playback that was closed early or stopped by the
// frame limit returns 0 as well.
int DesktopHost::playbackExitCode() const {
    if (player_->diverged()) {
        // The windowed loop prints the reason itself when the playback stops, so only a headless
        // run prints it here.
        if (options_.headless) std::fprintf(stderr, "torvek: %s\n", player_->divergence().c_str());
        return kExitDiverged;
    }
    return 0;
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
                case SDL_WINDOWEVENT_EXPOSED:
                    // What covered the window took its pixels with it.
                    stage.requestRedraw();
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
    hosted_->input().handle(event);
    return true;
}

void DesktopHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    hosted_->input().releaseAll();
    if (recorder_) recorder_->recordFocus(false);
    app_.enterBackground();
}

void DesktopHost::enterForeground() {
    // Ignores a focus gain without an earlier loss, so the two app calls strictly alternate.
    if (!inBackground_) return;
    inBackground_ = false;
    if (recorder_) recorder_->recordFocus(true);
    app_.enterForeground();
}

bool DesktopHost::saveScreenshot() {
    // A window's drawing buffer need not hold the picture after it was presented: draw it once more.
    if (window_) engine::Engine::get().stage().draw();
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
    // What waits to be sent stays on disk for the next run.
    scores_.reset();
    if (recorder_) recorder_->finish();
    recorder_.reset();
    player_.reset();
    app_.services().stopRemoteCheck();
    hosted_.reset();
    window_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
    // After the engine: its teardown may still write the data directory.
    lock_.reset();
    DesktopReplay::removeDirectory(playbackDir_);
    playbackDir_.clear();
}
