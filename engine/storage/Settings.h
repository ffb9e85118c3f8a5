#pragma once

#include <map>
#include <string>

namespace engine {

// The integer key-value store. Kept in memory; `flush` writes it to its file atomically (temporary file,
// then rename), so a crash never leaves a torn store. A missing or damaged file loads as an empty store.
class Settings {
  public:
    // Loads the store from `filePath` ("" keeps it in memory only); entries that are not integers in the
    // int range are ignored.
    explicit Settings(std::string filePath = "");

    // The stored integer, or `defaultValue` when absent.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Writes the store; false when it could not be written (the file keeps its previous content).
    bool flush();

    const std::string& getFilePath() const { return path_; }
    const std::map<std::string, int>& values() const { return values_; }
    // Number of flushes so far (tests).
    int getFlushCount() const { return flushes_; }

  private:
    std::string path_;
    std::map<std::string, int> values_;
    int flushes_ = 0;
};

}  // namespace engine
