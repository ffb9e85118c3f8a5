#pragma once

#include <string>

#include "engine/replay/ReplayFile.h"

// The desktop's side of replays: which data files a replay carries, reading them when a recording starts,
// and a private data directory holding them again for a playback.
class DesktopReplay {
  public:
    // The replay a run writes when --record names none.
    static constexpr const char* kLastReplayName = "last.replay";
    // The files of the data directory that decide how a run plays (settings and the saved game; the
    // leaderboard, which the high-score panel shows). Missing ones are left out.
    static const char* const kDataFiles[];
    // Whether `name` is one of kDataFiles.
    static bool isDataFile(const std::string& name);

    // The data files of `dir` as they are now, into `header.files`. Files that are not regular files (a
    // symbolic link among them), or are larger than a replay may carry, are left out with a line on stderr.
    static void readDataFiles(const std::string& dir, engine::ReplayFile::Header& header);
    // Reads and checks a replay file; false with the reason in `error`.
    static bool load(const std::string& path, engine::ReplayFile& out, std::string& error);
    // A fresh temporary directory holding the replay's data files; "" (with the reason in `error`) on
    // failure. The caller removes it with removeDirectory. It is made in `parent`, by default the system's
    // temporary folder.
    static std::string unpackDataFiles(const engine::ReplayFile::Header& header, std::string& error,
                                       const std::string& parent = "");
    static void removeDirectory(const std::string& dir);
};
