/*
 * Loads a replay for playing back and lays the data files from its header out in a fresh
 * directory. load checks that the file exists, is regular and is not too large before parsing it.
 * The directory unpackDataFiles returns stays until removeDirectory is called on it.
 */
#include "DesktopReplay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/storage/DataFile.h"
#include "platform/host/HostReplay.h"

namespace {

namespace fs = std::filesystem;

bool readWhole(const fs::path& path, size_t limit, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const auto size = fs::file_size(path, ec);
    if (ec || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    // Checked again after the read, as the file may have grown since its size was taken.
    return out.size() <= limit;
}

}  // namespace

bool DesktopReplay::load(const std::string& path, engine::ReplayFile& out, std::string& error) {
    std::string bytes;
    // A whole run of events is far below this; anything larger is not one of ours.
    constexpr size_t kMaxReplayBytes = 512u * 1024 * 1024;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "cannot read the replay " + path + ": no such file";
        return false;
    }
    if (!readWhole(path, kMaxReplayBytes, bytes)) {
        error = "cannot read the replay " + path + ": not a regular file, or too large";
        return false;
    }
    std::string why;
    if (!engine::ReplayFile::parse(bytes, out, why)) {
        error = "the replay " + path + " is damaged or not a replay: " + why;
        return false;
    }
    return true;
}

std::string DesktopReplay::unpackDataFiles(const engine::ReplayFile::Header& header, std::string& error,
                                           const std::string& parent) {
    std::error_code ec;
    fs::path base = parent.empty() ? fs::temp_directory_path(ec) : fs::path(parent);
    if (ec) base = "/tmp";
    std::string pattern = (base / "torvek-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so from here on pattern is the directory's real path.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a directory for the replay's data in " + base.string();
        return "";
    }
    for (const auto& [name, bytes] : header.files) {
        // The name becomes part of a path, so just the names HostReplay recognises are written;
        // others are skipped and the playback data goes without them.
        if (!HostReplay::isDataFile(name)) {
            std::fprintf(stderr, "torvek: the replay carries an unknown file \"%s\"; left out\n",
                         name.c_str());
            continue;
        }
        std::ofstream out(fs::path(pattern) / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open as well as a failed write.
        if (!out) {
            error = "cannot write the replay's " + name + " into " + pattern;
            // The caller gets no path back, so it could not remove the directory itself.
            removeDirectory(pattern);
            return "";
        }
    }
    return pattern;
}

// Errors end up in ec and are dropped, not thrown. An empty dir, as a failed unpackDataFiles
// returns, does nothing.
void DesktopReplay::removeDirectory(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
