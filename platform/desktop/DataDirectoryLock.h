#pragma once

#include <memory>
#include <string>

// One game per data directory: a lock on a file inside it, held for as long as this object lives (the
// system drops it when the process ends, however it ends). Taking it never waits.
class DataDirectoryLock {
  public:
    enum class Outcome {
        Held,         // this game holds the directory
        Busy,         // another running game holds it
        Unavailable,  // no lock file is there and none can be made (the directory cannot be written)
        Unsafe,       // something else sits at the lock's name (a link, a directory, a FIFO): never used
    };

    static constexpr const char* kFileName = "torvek.lock";

    // Tries to take the lock of `dir` (which must exist); `why` (optional) says why it is not Held.
    static std::unique_ptr<DataDirectoryLock> take(const std::string& dir, Outcome& outcome,
                                                   std::string* why = nullptr);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    int fd_;
};
