#pragma once

#include <string>
#include <vector>

// Where the desktop game finds its read-only assets. Nothing of the build machine is compiled in: the
// folder is found from the executable's own folder, so an installed tree can be moved as a whole.
class ResourceDirectory {
  public:
    // A file every complete resource folder has.
    static constexpr const char* kMarker = "MainGame.plist";

    // The folders tried beside the executable's folder, in order: the installed layouts
    // <prefix>/bin + <prefix>/share/torvek and <prefix>/games + <prefix>/share/games/torvek, then
    // "Resources" inside it (the build tree).
    static std::vector<std::string> candidates(const std::string& executableDir);
    // `override` when given; else the first candidate that holds the assets, made canonical (no "." or
    // "..", links resolved). Returns "" when the chosen folder or every candidate lacks them, with what was
    // tried in `error`.
    static std::string resolve(const std::string& override, const std::string& executableDir,
                               std::string& error);
    // The folder of the running executable, with a trailing '/'; "" when the system cannot tell.
    static std::string executableDir();
};
