/*
 * Picks the data directory's path from the first usable source and only builds the string; it
 * neither creates nor checks the directory.
 */
#include "DataDirectory.h"

#include <cstdlib>

namespace {
constexpr const char* kAppFolder = "torvek";
}  // namespace

std::string DataDirectory::resolve(const std::string& override, const EnvLookup& env) {
    if (!override.empty()) return override;
    auto lookup = [&](const char* name) -> std::string {
        const char* v = env ? env(name) : std::getenv(name);
        // Unset and empty variables both become an empty string, so both fall through.
        return v ? std::string(v) : std::string();
    };
    // Relative values are invalid by the XDG rules and are ignored.
    std::string xdg = lookup("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/" + kAppFolder;
    std::string home = lookup("HOME");
    if (!home.empty()) return home + "/.local/share/" + kAppFolder;
    return std::string("./") + kAppFolder + "-data";
}
