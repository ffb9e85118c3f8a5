#include "DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::take(const std::string& dir, Outcome& outcome,
                                                           std::string* why) {
    const std::string path = dir + "/" + kFileName;
    auto fail = [&](Outcome o, const std::string& text) {
        if (why) *why = path + ": " + text;
        outcome = o;
        return nullptr;
    };
    // Never follows a link planted at the name (which could make the lock create a file elsewhere, or
    // lock a file another game does not), and never waits on a FIFO.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    // A folder that cannot be written still locks through a lock file already in it.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(Outcome::Unsafe, std::string("is ") + kindOf(st.st_mode) + ", not a regular file");
        return fail(Outcome::Unavailable, std::strerror(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string kind = kindOf(st.st_mode);
        ::close(fd);
        return fail(Outcome::Unsafe, "is " + kind + ", not a regular file");
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        // A file system that cannot lock at all (ENOLCK) holds no planted file; it only cannot tell games
        // apart.
        return fail(error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable, std::strerror(error));
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
    ::close(fd_);
}
