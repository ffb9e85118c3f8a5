/*
 * Reads and replaces whole files so that a reader finds either the old content or the new, not a
 * half-written mix. Replacing writes a temporary file beside the target, syncs it, renames it over
 * the target and then syncs the directory; that order matters, since the new name must not become
 * durable before its data. Reading accepts regular files only, up to a size limit. Failures come
 * back as a status or false with a text, and messages for people go through one replaceable
 * teller.
 */
#include "engine/storage/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// How many fresh names a temporary file may try before giving up (another writer holding each one).
constexpr int kTemporaryNameTries = 32;

std::string errorText(int error) {
    return std::strerror(error);
}

// "/data/save" gives "/data", "/save" gives "/", and a bare "save" gives ".", the working
// directory.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Durability costs a disk round trip; the fuzz build, which writes thousands of files a second into a
// temporary folder, leaves it out.
int syncDescriptor(int fd) {
#ifdef TORVEK_NO_FSYNC
    (void)fd;
    // Reports success, so replace carries on as after a real sync.
    return 0;
#else
    return ::fsync(fd);
#endif
}

// Makes a rename durable, since the name lives in the directory and not in the file. Best effort:
// a failure is not reported.
void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncDescriptor(fd);
    ::close(fd);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // A write may take only part of the data, so the loop goes on from what was accepted; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A name no other writer uses: the process, a per-process count and the clock.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> count{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char suffix[64];
    // Process 412, count 0 and 31 ns give ".412-0-1f.tmp". The atomic count keeps threads of one
    // process apart even at the same clock reading.
    std::snprintf(suffix, sizeof suffix, ".%ld-%u-%lx.tmp", static_cast<long>(::getpid()), count++,
                  static_cast<unsigned long>(now.tv_nsec));
    return path + suffix;
}

// Creates a temporary file that did not exist before (O_EXCL also refuses any link at the name).
int createTemporary(const std::string& path, std::string& name, int& error) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = temporaryName(path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        error = errno;
        // Only a name already taken is worth another try; a missing folder or a refused permission
        // would fail for each name.
        if (error != EEXIST) return -1;
    }
    return -1;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

DataFile::ReadStatus DataFile::read(const std::string& path, std::string& out, size_t maxBytes,
                                    std::string* why) {
    out.clear();
    auto fail = [&](ReadStatus status, const std::string& text) {
        if (why) *why = text;
        return status;
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because the stat below may overwrite errno.
        const int error = errno;
        // A folder on the way that is missing or is a file: nothing of ours is there.
        if (error == ENOENT || error == ENOTDIR) return ReadStatus::Missing;
        // A socket cannot be opened at all.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(ReadStatus::NotRegular,
                        std::string("is ") + kindOf(st.st_mode) + ", not a regular file");
        return fail(ReadStatus::Failed, "cannot be opened: " + errorText(error));
    }
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file that will be read, even
    // if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string kind = kindOf(st.st_mode);
        ::close(fd);
        return fail(ReadStatus::NotRegular, "is " + kind + ", not a regular file");
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(ReadStatus::Failed, "cannot be read: " + errorText(error));
        }
        if (n == 0) break;
        // Counts bytes really read, so a file that grows meanwhile is still bounded. With a limit
        // of 20000, 16384 + 3616 bytes pass and one more is too large.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(ReadStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Filled only after a complete read; after any failure the caller's string is empty.
    out = std::move(data);
    return ReadStatus::Ok;
}

bool DataFile::replace(const std::string& path, const std::string& data, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (path.empty()) return fail("no file name");
    std::string temporary;
    int error = 0;
    const int fd = createTemporary(path, temporary, error);
    if (fd < 0) return fail("cannot create a temporary file beside " + path + ": " + errorText(error));
    bool ok = writeAll(fd, data);
    // Saved before close and unlink, which may change errno.
    if (!ok) error = errno;
    if (ok && syncDescriptor(fd) != 0) {
        ok = false;
        error = errno;
    }
    // The close comes first in the test so that it happens after a failed write too. It can itself
    // report a late write error, but an earlier error is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail("cannot write " + temporary + ": " + errorText(error));
    }
    // Both names are in the same directory, so the rename swaps the file in one step. Until then
    // the old file is untouched, and on failure only the temporary one is removed.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot replace " + path + ": " + errorText(error));
    }
    syncDirectory(directoryOf(path));
    return true;
}

std::string DataFile::keepDamaged(const std::string& path, const std::string& what,
                                  const std::string& fallback) {
    const std::string kept = path + kDamagedSuffix;
    // A rename replaces its destination, so a damaged copy kept earlier under this name gives way
    // to the newest.
    if (::rename(path.c_str(), kept.c_str()) != 0) {
        const int error = errno;
        return path + " " + what + "; it could not be kept as " + kept + " (" + errorText(error) + "); " +
               fallback;
    }
    syncDirectory(directoryOf(path));
    return path + " " + what + "; it is kept as " + kept + "; " + fallback;
}

bool DataFile::isWritableDirectory(const std::string& dir, std::string* why) {
    std::string probe;
    int error = 0;
    // Creating a real file tests what replace will need, including a read-only file system. An
    // empty name means the working directory.
    const int fd = createTemporary((dir.empty() ? std::string(".") : dir) + "/.write-check", probe, error);
    if (fd < 0) {
        if (why) *why = errorText(error);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

namespace {
// Atomic, so it can be set while other threads are telling.
std::atomic<DataFile::Teller> teller{nullptr};
}  // namespace

void DataFile::setTeller(Teller t) {
    teller = t;
}

void DataFile::tell(const std::string& line) {
    // Loaded once, so the teller checked is the one called even if it is changed in between;
    // without one the line goes to stderr.
    if (const Teller t = teller.load()) {
        t(line);
        return;
    }
    std::fprintf(stderr, "torvek: %s\n", line.c_str());
}

}  // namespace engine
