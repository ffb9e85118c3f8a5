/*
 * Finds the folder with the game's assets, either the one the caller names or the first fitting
 * one near the executable. A folder fits when its marker file can be opened, and a fitting folder
 * is returned in canonical form.
 */
#include "ResourceDirectory.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

// An empty path stays empty; adding the slash would turn it into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool hasAssets(const std::string& dir) {
    return std::ifstream(withSlash(dir) + ResourceDirectory::kMarker).good();
}

// The folder without "." or ".." and with its links resolved, so that every path the game builds under it
// reads plainly; the folder as given when the system cannot tell.
std::string canonical(const std::string& dir) {
    char resolved[PATH_MAX];
    return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
}

}  // namespace

// For a program in /opt/bin the first candidate is /opt/bin/../share/torvek, which is
// /opt/share/torvek once resolved.
std::vector<std::string> ResourceDirectory::candidates(const std::string& executableDir) {
    const std::string base = withSlash(executableDir);
    return {base + "../share/torvek", base + "../share/games/torvek", base + "Resources"};
}

std::string ResourceDirectory::resolve(const std::string& override, const std::string& executableDir,
                                       std::string& error) {
    // A folder named by the caller is final: when it lacks the marker, the candidates are not
    // tried, so a mistyped path is reported and not hidden by another installation.
    if (!override.empty()) {
        if (hasAssets(override)) return canonical(override);
        error = "no game resources in " + override + " (" + kMarker + " is missing)";
        return "";
    }
    if (executableDir.empty()) {
        error = "cannot tell where the program is; give the resources with --resources DIR";
        return "";
    }
    std::string tried;
    for (const std::string& dir : candidates(executableDir)) {
        if (hasAssets(dir)) return canonical(dir);
        tried += (tried.empty() ? "" : ", ") + dir;
    }
    error = "cannot find the game resources (tried " + tried + "); give them with --resources DIR";
    return "";
}

std::string ResourceDirectory::executableDir() {
    char* path = SDL_GetBasePath();
    if (!path) return "";
    // SDL allocates this string for the caller, so it is copied before being freed.
    std::string dir(path);
    SDL_free(path);
    return withSlash(dir);
}
