#pragma once

#include <memory>
#include <string>

#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayRecorder.h"

namespace engine {
class Engine;
}
class TorvekApp;

// The replays both hosts record: which data files a run starts from, and the recorder of a run.
class HostReplay {
  public:
    // The replay a run writes when it is given no other name.
    static constexpr const char* kLastReplayName = "last.replay";
    // The files of the data directory that decide how a run plays (settings and the saved game; the
    // leaderboard, which the high-score panel shows). Missing ones are left out.
    static const char* const kDataFiles[3];
    // Whether `name` is one of kDataFiles.
    static bool isDataFile(const std::string& name);

    // The data files of `dir` as they are now, into `header.files`. Files that are not regular files (a
    // symbolic link among them), or are larger than a replay may carry, are left out with a line on stderr.
    static void readDataFiles(const std::string& dir, engine::ReplayFile::Header& header);
    // Starts recording the run into `path` ("": last.replay in the engine's writable directory). The header
    // (seeds and data files filled in by the host) gets the version, the frame time and the starting level;
    // its data files are let go once written; the state summaries are those of `app`, which must outlive
    // the recorder. Null, told on stderr, when the file cannot be written.
    static std::unique_ptr<engine::ReplayRecorder> record(
        engine::Engine& engine, const TorvekApp& app, std::string path, engine::ReplayFile::Header& header,
        const char* gameVersion,
        engine::ReplayRecorder::Placement placement = engine::ReplayRecorder::Placement::Replace);
};
