#include "ResourceDirectory.h"

#include <SDL.h>

#include <fstream>

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool hasAssets(const std::string& dir) {
    return std::ifstream(withSlash(dir) + ResourceDirectory::kMarker).good();
}

}  // namespace

const char* ResourceDirectory::installedRelative() {
    return TORVEK_INSTALLED_RESOURCES;
}

std::string ResourceDirectory::resolve(const std::string& override, const std::string& executableDir,
                                       std::string& error) {
    if (!override.empty()) {
        if (hasAssets(override)) return override;
        error = "no game resources in " + override + " (" + kMarker + " is missing)";
        return "";
    }
    if (executableDir.empty()) {
        error = "cannot tell where the program is; give the resources with --resources DIR";
        return "";
    }
    const std::string base = withSlash(executableDir);
    const std::string candidates[] = {base + installedRelative(), base + "Resources"};
    for (const std::string& dir : candidates) {
        if (hasAssets(dir)) return dir;
    }
    error = "cannot find the game resources in " + candidates[0] + " or " + candidates[1] +
            "; give them with --resources DIR";
    return "";
}

std::string ResourceDirectory::executableDir() {
    char* path = SDL_GetBasePath();
    if (!path) return "";
    std::string dir(path);
    SDL_free(path);
    return withSlash(dir);
}
