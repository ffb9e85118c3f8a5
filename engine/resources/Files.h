#pragma once

#include <string>

namespace engine {

// Finds read-only resources under a root folder and owns the app's writable directory.
// Resource names are relative ("Images/mainBg.jpg"); a name that is absolute, or that climbs out of the
// root with "..", is not found.
class Files {
  public:
    explicit Files(std::string resourceRoot = "", std::string writablePath = "");

    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }
    // Full path of a resource, or "" when it does not exist.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Reads a resource name, or a path inside the writable directory or the resource root (as
    // fullPathForFilename gives it), whole; false when missing, elsewhere, or larger than maxBytes. A path
    // may not climb out of its folder with "..", whatever the folder's own name holds.
    bool readFile(const std::string& nameOrPath, std::string& out, size_t maxBytes = 64u << 20) const;

    // The writable directory, ending in '/'; created (with its parents) on first use. "" when none is set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Makes the directory and its missing parents; false with the cause in `why` (optional).
    static bool makeDirectories(const std::string& dir, std::string* why = nullptr);

  private:
    std::string root_;
    std::string writable_;
};

}  // namespace engine
