/*
 * Keeps integer settings in memory and saves them as one plist file. Loading fills values_, which
 * the getters and setters use, and onDisk_, the entries last loaded or successfully written. flush
 * builds its output from values_ but takes held keys from onDisk_, so a change reaches the file
 * only through a flush. Once setKnownKeys has supplied a list, the number of unknown keys is
 * limited both there and on later sets.
 */
#include "engine/storage/Settings.h"

#include <atomic>
#include <cstdio>
#include <limits>

#include "engine/formats/Plist.h"
#include "engine/storage/DataFile.h"

namespace engine {

namespace {

uint64_t nextStoreId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace

Settings::Settings(std::string filePath) : path_(std::move(filePath)), id_(nextStoreId()) {
    if (path_.empty()) return;
    ValueMap dict;
    std::string why;
    if (plist::readFile(path_, dict, &why) == plist::FileState::Damaged) {
        DataFile::tell(DataFile::keepDamaged(path_, why, "the game starts with empty settings"));
        damaged_ = true;
        return;
    }
    for (const auto& [key, value] : dict) {
        // A key that could not be set could not be written back either.
        if (value.getType() != Value::Type::Integer || !plist::isXmlText(key)) continue;
        const int64_t v = value.asInt64();
        // Checked in 64 bits before the cast, which would otherwise turn 2147483648 into a
        // different int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
        values_[key] = static_cast<int>(v);
    }
    onDisk_ = values_;
}

void Settings::setKnownKeys(const std::vector<std::string>& keys) {
    known_ = std::set<std::string>(keys.begin(), keys.end());
    // Written at once: every later start would read the stuffing again otherwise.
    if (capOtherKeys()) flush();
}

size_t Settings::otherKeyCount() const {
    size_t n = 0;
    for (const auto& entry : values_)
        if (known_.count(entry.first) == 0) ++n;
    return n;
}

bool Settings::capOtherKeys() {
    size_t others = 0;
    size_t dropped = 0;
    for (auto it = values_.begin(); it != values_.end();) {
        // A known key short-circuits the test, so only unknown ones raise others. With 70 unknown
        // keys, the first 64 stay, and others ends at 70 with dropped at 6.
        if (known_.count(it->first) != 0 || ++others <= kMaxOtherKeys) {
            ++it;
        } else {
            it = values_.erase(it);
            ++dropped;
        }
    }
    if (dropped > 0)
        std::fprintf(stderr, "torvek: the settings held %zu unknown entries; %zu of them were dropped\n",
                     others, dropped);
    return dropped > 0;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    if (!plist::isXmlText(key)) {
        if (!refusedKeyTold_) std::fprintf(stderr, "torvek: a setting whose name is not text was not kept\n");
        refusedKeyTold_ = true;
        return;
    }
    // Overwriting a key already present passes even when the room is full; only a new unknown key
    // pays for the count over the whole map.
    if (!known_.empty() && values_.count(key) == 0 && known_.count(key) == 0 &&
        otherKeyCount() >= kMaxOtherKeys)
        return;
    values_[key] = value;
}

bool Settings::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::holdKeys(std::initializer_list<const char*> keys) {
    for (const char* key : keys) held_.insert(key);
}

void Settings::releaseHeldKeys() {
    held_.clear();
}

bool Settings::flush(std::string* why) {
    ++flushes_;
    if (path_.empty()) return true;
    std::map<std::string, int> written = values_;
    // A held key with 3 in onDisk_ and 5 in values_ is written as 3, while getIntegerForKey still
    // returns 5.
    for (const std::string& key : held_) {
        auto disk = onDisk_.find(key);
        if (disk == onDisk_.end())
            written.erase(key);
        else
            written[key] = disk->second;
    }
    ValueMap dict;
    for (const auto& [key, value] : written) dict.emplace(key, Value(value));
    std::string failure;
    if (!plist::writeFile(dict, path_, &failure)) {
        if (!lastFlushFailed_) DataFile::tell("the settings could not be saved: " + failure);
        lastFlushFailed_ = true;
        if (why) *why = failure;
        return false;
    }
    lastFlushFailed_ = false;
    // Takes written, not values_: otherwise a held key's unsaved value would pass for the saved
    // one and go out with the next flush.
    onDisk_ = std::move(written);
    return true;
}

}  // namespace engine
