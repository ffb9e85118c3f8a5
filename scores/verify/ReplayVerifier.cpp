#include "scores/verify/ReplayVerifier.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "game/GameStateDigest.h"
#include "game/TorvekApp.h"
#include "model/GameSession.h"
#include "model/GameUtility.h"
#include "platform/desktop/DesktopReplay.h"
#include "platform/host/HostBridgePeer.h"
#include "platform/host/HostEngine.h"
#include "platform/host/HostReplay.h"
#include "services/DownloadLinkImageGame.h"

#ifndef TORVEK_VERSION
#define TORVEK_VERSION "unknown"
#endif

namespace {

constexpr const char* kSavedGameFile = "game_data.plist";

// What the game shows while a level is being played: its level and score.
struct PlaySample {
    bool inLevel = false;
    int level = 0;
    int score = 0;
};

PlaySample samplePlay(const TorvekApp& app) {
    PlaySample s;
    const GameScene* scene = app.runningLevel();
    if (!scene || !scene->level.player) return s;
    s.inLevel = true;
    s.level = scene->progress.gameLevel;
    s.score = scene->progress.gameScore;
    return s;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stored settings and the saved game as they are now: what a later run of the game starts from.
std::string progressState(const engine::Engine& engine, const std::string& dataDir) {
    std::string text;
    for (const auto& [key, value] : const_cast<engine::Engine&>(engine).settings().values())
        text += key + "=" + std::to_string(value) + "\n";
    text += "\n";
    text += readFile(dataDir + "/" + kSavedGameFile);
    return ReplayVerifier::sha256Hex(text);
}

// Which part of the run counts, followed frame by frame: the last game played, from where it started.
class GameTracker {
  public:
    void afterFrame(const TorvekApp& app, bool savedGameStored) {
        const PlaySample now = samplePlay(app);
        if (now.inLevel && !wasInLevel_) {
            // A level was built: from the new-game values when the store held no saved game.
            playedAny_ = true;
            if (!savedGameStored) {
                newGame_ = true;
                score_ = 0;
            }
        }
        if (now.inLevel) {
            level_ = now.level;
            score_ = now.score;
        }
        wasInLevel_ = now.inLevel;
    }
    bool playedAny() const { return playedAny_; }
    bool newGame() const { return newGame_; }
    int level() const { return level_; }
    int score() const { return score_; }

  private:
    bool wasInLevel_ = false;
    bool playedAny_ = false;
    bool newGame_ = false;
    int level_ = 0;
    int score_ = 0;
};

std::string checkShape(const engine::ReplayFile& file) {
    if (file.header.gameVersion != TORVEK_VERSION)
        return "the replay was recorded by game version " + file.header.gameVersion +
               "; this service verifies version " TORVEK_VERSION;
    for (const auto& entry : file.header.files) {
        if (!HostReplay::isDataFile(entry.first))
            return "the replay carries the file \"" + entry.first +
                   "\"; only the settings, the saved game and the leaderboard may come with a run, the "
                   "levels "
                   "and assets are the shipped ones";
    }
    if (file.endFrame == 0) return "the replay holds no frame";
    // No stretch of the run may go unchecked: a summary at least every second, and one after the last frame.
    uint64_t last = 0;
    for (const auto& check : file.checks) {
        if (check.frame - last > ReplayVerifier::kMaxFramesBetweenChecks)
            return "the replay has no state summary between frames " + std::to_string(last) + " and " +
                   std::to_string(check.frame);
        last = check.frame;
    }
    if (file.endFrame - last > ReplayVerifier::kMaxFramesBetweenChecks || file.checks.empty() ||
        file.checks.back().frame != file.endFrame)
        return "the replay's last state summary is not at its last frame " + std::to_string(file.endFrame);
    return "";
}

// The played game's data folder is thrown away afterwards: kept in memory when the system has a memory
// file system, where the game's careful syncing of its saves costs nothing.
std::string scratchParent() {
    struct stat st {};
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return "";
}

}  // namespace

ReplayVerifier::ReplayVerifier(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {}

std::string ReplayVerifier::sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

ReplayVerifier::Outcome ReplayVerifier::verify(const std::string& replayBytes) const {
    Outcome out;
    if (replayBytes.size() > kMaxReplayBytes) {
        out.error = "the replay is larger than " + std::to_string(kMaxReplayBytes) + " bytes";
        return out;
    }
    engine::ReplayFile file;
    std::string error;
    if (!engine::ReplayFile::parse(replayBytes, file, error)) {
        out.error = "not a replay: " + error;
        return out;
    }
    if ((out.error = checkShape(file)).size()) return out;
    const std::string dataDir = DesktopReplay::unpackDataFiles(file.header, error, scratchParent());
    if (dataDir.empty()) {
        out.error = "the service cannot play it now: " + error;
        return out;
    }
    // The game's notes about damaged files are the submitter's business, not the service's log.
    engine::DataFile::setTeller([](const std::string&) {});

    engine::Engine::Config config;
    config.resourceRoot = resourceDir_;
    config.writablePath = dataDir;
    config.renderer = std::make_unique<engine::NullRenderer>();
    config.seedSource = [seed = file.header.seed, step = file.header.seedStep, n = 0u]() mutable {
        return seed + step * n++;
    };
    {
        // As in a playback: the host's panels show and take input as in the run, but open and end nothing.
        HostBridgePeer::Services services;
        services.dialogs = HostDialogs::inGameWindow();
        services.quit = [] {};
        // The app outlives the engine: the screens still on the stage when the engine goes reach into it.
        TorvekApp app;
        HostEngine hosted(std::move(config), engine::Size(800, 480), std::move(services));
        engine::Engine& e = hosted.engine();
        app.launch();
        out.startState = progressState(e, dataDir);
        const float frameTime = file.header.frameTime;
        const uint64_t endFrame = file.endFrame;
        engine::ReplayPlayer player(e, std::move(file), GameStateDigest::of(app), [&app](bool foreground) {
            if (foreground)
                app.enterForeground();
            else
                app.enterBackground();
        });
        GameTracker tracker;
        engine::Stage& stage = e.stage();
        // Nothing is looked at: the frames are stepped without being drawn.
        stage.setRenderer(nullptr);
        engine::Settings& settings = e.settings();
        while (!player.diverged() && !player.finished()) {
            if (stage.isEndRequested()) {
                player.reportDivergence("the game ended itself after frame " +
                                        std::to_string(stage.getFrameCount()) +
                                        ", but the recording goes on");
                break;
            }
            const bool savedGameStored = settings.getIntegerForKey("is_save_game") == 1;
            stage.step(frameTime);
            tracker.afterFrame(app, savedGameStored);
        }
        out.frames = stage.getFrameCount();
        if (player.diverged()) {
            out.error = "the replay does not play as recorded with this version's levels and rules: " +
                        player.divergence();
        } else if (out.frames < endFrame) {
            out.error = "the replay stopped playing at frame " + std::to_string(out.frames);
        } else if (!tracker.playedAny()) {
            out.error = "the replay plays no level";
        } else {
            out.verified = true;
            out.score = tracker.score();
            out.level = tracker.level();
            out.newGame = tracker.newGame();
            out.endState = progressState(e, dataDir);
        }
        // Its requests and its picture belong to the engine about to go.
        app.services().stopRemoteCheck();
    }
    engine::DataFile::setTeller(nullptr);
    DesktopReplay::removeDirectory(dataDir);
    return out;
}
