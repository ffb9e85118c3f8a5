#include "engine/storage/Settings.h"

#include <limits>

#include "engine/formats/Plist.h"

namespace engine {

Settings::Settings(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    for (const auto& [key, value] : plist::readFile(path_)) {
        if (value.getType() != Value::Type::Integer) continue;
        const int64_t v = value.asInt64();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
        values_[key] = static_cast<int>(v);
    }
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

bool Settings::flush() {
    ++flushes_;
    if (path_.empty()) return true;
    ValueMap dict;
    for (const auto& [key, value] : values_) dict.emplace(key, Value(value));
    return plist::writeFile(dict, path_);
}

}  // namespace engine
