/*
 * Prepares the recording of a run. readDataFiles copies the player's data files into the replay
 * header, and record completes the header and starts the recorder with it. The order matters:
 * record empties the header's file list at its end, so the files must be read before each
 * recording.
 */
#include "platform/host/HostReplay.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"
#include "engine/storage/Settings.h"
#include "game/GameStateDigest.h"

const char* const HostReplay::kDataFiles[3] = {"settings.plist", "game_data.plist", "leaderboard.json"};

bool HostReplay::isDataFile(const std::string& name) {
    // Compares whole names exactly, so a name with a directory in front does not match.
    for (const char* dataFile : kDataFiles)
        if (name == dataFile) return true;
    return false;
}

void HostReplay::readDataFiles(const std::string& dir, engine::ReplayFile::Header& header) {
    header.files.clear();
    for (const char* name : kDataFiles) {
        // Adds a slash only where one is needed; an empty directory leaves the bare name, relative
        // to the working directory.
        const std::string path = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
        std::string bytes, why;
        // A link is not carried: what it points at may be anything of the player's, and the replay is the
        // file they attach to a bug report.
        const engine::DataFile::ReadStatus status = engine::DataFile::read(
            path, bytes, engine::ReplayFile::kMaxBlobBytes, &why, engine::DataFile::Links::Refuse);
        // A file that does not exist is skipped silently; other failures are reported, and the
        // remaining files are still read.
        if (status == engine::DataFile::ReadStatus::Missing) continue;
        if (status != engine::DataFile::ReadStatus::Ok) {
            std::fprintf(stderr, "torvek: %s %s; the replay starts without it\n", path.c_str(), why.c_str());
            continue;
        }
        header.files.emplace_back(name, std::move(bytes));
    }
}

std::unique_ptr<engine::ReplayRecorder> HostReplay::record(engine::Engine& e, const TorvekApp& app,
                                                           std::string path,
                                                           engine::ReplayFile::Header& header,
                                                           const char* gameVersion,
                                                           engine::ReplayRecorder::Placement placement) {
    header.gameVersion = gameVersion;
    header.frameTime = static_cast<float>(e.stage().getAnimationInterval());
    engine::Settings& settings = e.settings();
    // The stored level counts only when is_save_game is 1; otherwise the header says level 1,
    // whatever game_level holds.
    header.startLevel =
        settings.getIntegerForKey("is_save_game") == 1 ? settings.getIntegerForKey("game_level") : 1;
    if (path.empty()) {
        std::string dir = e.files().getWritablePath();
        // An empty directory gets no slash, since that would turn the name into a path at the
        // root.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        path = dir + kLastReplayName;
    }
    std::string error;
    std::unique_ptr<engine::ReplayRecorder> recorder =
        engine::ReplayRecorder::start(e, path, header, GameStateDigest::of(app), error, placement);
    // A failed start is not fatal: the caller gets null and the game can run without a recording.
    if (!recorder) std::fprintf(stderr, "torvek: %s; this run is not recorded\n", error.c_str());
    // Releases the files' bytes, which can be large, whether or not the recorder started.
    header.files.clear();
    return recorder;
}
