#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// The integer key-value store. Kept in memory; `flush` replaces its file whole (DataFile::replace), so a
// crash never leaves a torn store. A missing file loads as an empty store; a damaged one (not a regular
// file, unreadable, not a dictionary) too, after it is kept aside as "<file>.damaged" and told on stderr.
class Settings {
  public:
    // Loads the store from `filePath` ("" keeps it in memory only); entries that are not integers in the
    // int range are ignored.
    explicit Settings(std::string filePath = "");

    // The stored integer, or `defaultValue` when absent.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    // Keys are text a plist file can hold (plist::isXmlText); any other key is refused, told once on stderr.
    void setIntegerForKey(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Writes the store; false when it could not be written (the file keeps its previous content, `why` says
    // what failed). The first failure after a good write is told on stderr; repeats are not.
    bool flush(std::string* why = nullptr);

    // The keys the program uses. Others (a later version's, or a file stuffed with junk) are kept, but at
    // most kMaxOtherKeys of them, the first in key order: the rest are dropped now, told on stderr, and the
    // smaller store is written at once; a further key beyond the room is refused when set. Until the
    // list is given, nothing is dropped or refused.
    static constexpr size_t kMaxOtherKeys = 64;
    void setKnownKeys(const std::vector<std::string>& keys);

    // Holds `keys` back from the file: they read and change in memory as usual, but every flush writes them
    // as they were at the last good write (absent when never written) until releaseHeldKeys. A record that
    // spans files uses it to keep the store from getting ahead of a file that could not be written.
    void holdKeys(std::initializer_list<const char*> keys);
    void releaseHeldKeys();

    const std::string& getFilePath() const { return path_; }
    // The file was there but could not be read as a store (kept aside): what it held is lost to this store.
    bool wasDamaged() const { return damaged_; }
    const std::map<std::string, int>& values() const { return values_; }
    // Number of flushes so far (tests).
    int getFlushCount() const { return flushes_; }
    // A number no other store of this process has (records kept for one store's run compare it).
    uint64_t id() const { return id_; }

  private:
    std::string path_;
    std::map<std::string, int> values_;
    std::map<std::string, int> onDisk_;
    std::set<std::string> held_;
    std::set<std::string> known_;
    // Drops the other keys beyond the room; true when some were dropped.
    bool capOtherKeys();
    size_t otherKeyCount() const;
    int flushes_ = 0;
    bool lastFlushFailed_ = false;
    bool refusedKeyTold_ = false;
    bool damaged_ = false;
    uint64_t id_;
};

}  // namespace engine
