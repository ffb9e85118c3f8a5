#pragma once

#include <string>

#include "engine/replay/ReplayFile.h"

// The desktop's side of replays: reading one to play it, and a private data directory holding its data files
// again for the playback (which files a run carries, and recording, are the hosts' own: HostReplay).
class DesktopReplay {
  public:
    // Reads and checks a replay file; false with the reason in `error`.
    static bool load(const std::string& path, engine::ReplayFile& out, std::string& error);
    // A fresh temporary directory holding the replay's data files; "" (with the reason in `error`) on
    // failure. The caller removes it with removeDirectory. It is made in `parent`, by default the system's
    // temporary folder.
    static std::string unpackDataFiles(const engine::ReplayFile::Header& header, std::string& error,
                                       const std::string& parent = "");
    static void removeDirectory(const std::string& dir);
};
