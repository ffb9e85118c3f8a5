/*
 * Finds and reads files in two folders, the resource root and the writable folder, and makes
 * directories. Both folders are kept with a trailing slash, which the joining of names and the
 * prefix tests rely on. A plain name is looked up under the root only; a full path is accepted
 * when it begins with either folder. In both cases a ".." component after the folder is refused.
 */
#include "engine/resources/Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// The slash keeps "/data" from matching "/database/x" as a prefix. An empty folder stays empty, as
// it would otherwise become "/".
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// True when some '/'- or '\'-separated component of the path is "..".
bool climbs(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // Whole components are compared: "a/../b" climbs, "a..b" does not.
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // An empty folder matches nothing, or it would let every path through; the folder by itself
    // does not match either.
    return !prefix.empty() && s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Files::Files(std::string resourceRoot, std::string writablePath)
    : root_(withSlash(std::move(resourceRoot))), writable_(withSlash(std::move(writablePath))) {}

void Files::setResourceRoot(const std::string& root) {
    root_ = withSlash(root);
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || climbs(name)) return "";
    std::string full = root_ + name;
    return isRegularFile(full) ? full : "";
}

bool Files::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool Files::readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes) const {
    out.clear();
    // The folders themselves are trusted as given; only what follows them may not climb out.
    std::string path;
    for (const std::string* folder : {&writable_, &root_}) {
        if (path.empty() && startsWith(nameOrPath, *folder) && !climbs(nameOrPath.substr(folder->size())))
            path = nameOrPath;
    }
    if (path.empty()) path = fullPathForFilename(nameOrPath);
    if (path.empty() || !isRegularFile(path)) return false;

    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    // Sized once for what the file holds now (it may still grow or shrink while it is read).
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= maxBytes)
        data.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // The limit is held against the bytes read, whatever size was reported. Exactly `maxBytes`
        // passes, one more fails, and `out` then stays empty.
        if (data.size() + n > maxBytes) {
            ok = false;
            break;
        }
        data.append(buf, n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (ok) out = std::move(data);
    return ok;
}

bool Files::makeDirectories(const std::string& dir, std::string* why) {
    if (dir.empty()) {
        if (why) *why = "no directory name";
        return false;
    }
    // For "/a/b" this makes "/a", then "/a/b". Starting at 1 skips a leading slash, which would
    // give an empty name.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            const int error = errno;
            if (why) *why = "cannot make " + part + ": " + std::strerror(error);
            return false;
        }
    }
    // EEXIST also comes back when a plain file has the name, so the result is checked once more.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (why) *why = dir + " is not a directory";
        return false;
    }
    return true;
}

std::string Files::getWritablePath() const {
    if (writable_.empty()) return "";
    // Makes the folder on each call, without the trailing slash; the path is returned even if that
    // fails.
    makeDirectories(writable_.substr(0, writable_.size() - 1));
    return writable_;
}

void Files::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
}

}  // namespace engine
