#include "engine/storage/Settings.h"

#include <atomic>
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
        if (value.getType() != Value::Type::Integer) continue;
        const int64_t v = value.asInt64();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
        values_[key] = static_cast<int>(v);
    }
    onDisk_ = values_;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setIntegerForKey(const std::string& key, int value) {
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
    onDisk_ = std::move(written);
    return true;
}

}  // namespace engine
