#pragma once

#include <string>

namespace torvek::test {

// A fresh, uniquely named directory under the system's temp folder, removed with everything in it when
// destroyed.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing '/'; empty when none could be made.
    const std::string& path() const { return path_; }
    // `name` (relative, may hold folders) inside the directory.
    std::string path(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file inside the directory, creating its folders; the file's full path.
    std::string write(const std::string& name, const std::string& content) const;
    // Everything in a file; "" when it cannot be read.
    static std::string read(const std::string& fullPath);

  private:
    std::string path_;
};

}  // namespace torvek::test
