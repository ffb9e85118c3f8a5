#pragma once

#include <sys/resource.h>

#include <csignal>

namespace torvek::test {

// While it lives, no file this process writes may grow beyond `bytes`: a write past it fails as on a full
// disk (EFBIG), whoever runs the test (file permissions do not stop root).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace torvek::test
