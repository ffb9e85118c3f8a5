#pragma once

#include <string>

// Where the desktop game finds its read-only assets. Nothing of the build machine is compiled in: the
// folder is found from the executable's own folder, so an installed tree can be moved as a whole.
class ResourceDirectory {
  public:
    // The assets seen from the executable's folder once installed (from the install directories CMake
    // was given, e.g. "../share/torvek").
    static const char* installedRelative();
    // A file every complete resource folder has.
    static constexpr const char* kMarker = "MainGame.plist";

    // `override` when given; else the installed folder beside the executable's folder `executableDir`,
    // else "Resources" inside it (the build tree). Returns "" when the chosen or every candidate folder
    // lacks the assets, with what was tried in `error`.
    static std::string resolve(const std::string& override, const std::string& executableDir,
                               std::string& error);
    // The folder of the running executable, with a trailing '/'; "" when the system cannot tell.
    static std::string executableDir();
};
