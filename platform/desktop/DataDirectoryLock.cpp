/*
 * Opens or creates the lock file and takes an exclusive flock without waiting; the returned object
 * owns the descriptor, closing it gives the lock up, and the file itself stays on disk, so its
 * presence does not mean that the directory is held.
 */
#include "DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::take(const std::string& dir, Outcome& outcome,
                                                           std::string* why) {
    const std::string path = dir + "/" + kFileName;
    // Never follows a link planted at the name, so the lock cannot be made to create a file elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why) *why = path + ": " + std::strerror(errno);
        outcome = Outcome::Unavailable;
        return nullptr;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call; that says nothing about the lock, so it tries again.
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (why) *why = path + ": " + std::strerror(error);
        outcome = error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
        return nullptr;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
    ::close(fd_);
}
