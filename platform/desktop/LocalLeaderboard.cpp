/*
 * Keeps the best score and the best level, each with the day it was reached, in a small JSON file.
 * The constructor loads the file once; after that the two records live in memory, and a submitted
 * game is compared with them before both are written back. An empty date marks a record that was
 * never set, and the comparing and describing code relies on that.
 */
#include "LocalLeaderboard.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/storage/DataFile.h"

namespace {

// The file is a few dozen bytes; anything much larger is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;

std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &parts);
    return text;
}

// Gives 0 for text that is not wholly a number or does not fit an int: "1200" gives 1200, while
// "12a" and "3000000000" both give 0. errno is cleared first because strtol sets it on overflow
// but does not reset it on success.
int parseNumber(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

// A record counts only when its number and its date are both present and of the right type;
// otherwise the entry stays unset, and the next submitted game fills it.
LocalLeaderboard::Entry readEntry(const nlohmann::json& doc, const char* valueKey, const char* dateKey) {
    LocalLeaderboard::Entry entry;
    const auto value = doc.find(valueKey);
    const auto date = doc.find(dateKey);
    if (value == doc.end() || !value->is_number_integer() || date == doc.end() || !date->is_string())
        return entry;
    // Read as 64 bits first, so that a number such as 3000000000 is refused instead of being cut
    // down to an int.
    const auto number = value->get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return entry;
    entry.value = static_cast<int>(number);
    entry.date = date->get<std::string>();
    return entry;
}

// The first game sets the record even with a value of 0. Later only a higher value does, so a tie
// keeps the earlier date.
void update(LocalLeaderboard::Entry& entry, int value, const std::string& today) {
    if (entry.date.empty() || value > entry.value) entry = {value, today};
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string filePath, Clock today)
    : path_(std::move(filePath)), today_(today ? std::move(today) : Clock(localDate)) {
    load();
}

void LocalLeaderboard::load() {
    std::string text, why;
    switch (engine::DataFile::read(path_, text, kMaxFileBytes, &why)) {
        case engine::DataFile::ReadStatus::Ok:
            break;
        case engine::DataFile::ReadStatus::Missing:
            return;
        default:
            keepDamaged(why);
            return;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so takes the damaged path below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        keepDamaged("is not a leaderboard (a JSON object)");
        return;
    }
    bestScore_ = readEntry(doc, "best_score", "best_score_date");
    bestLevel_ = readEntry(doc, "best_level", "best_level_date");
}

void LocalLeaderboard::keepDamaged(const std::string& what) const {
    engine::DataFile::tell(engine::DataFile::keepDamaged(path_, what, "the leaderboard starts empty"));
}

// The date is taken once, so both records of one game carry the same day even around midnight. The
// file is written even when neither record improved; if that fails, the new records still hold in
// memory.
bool LocalLeaderboard::submit(const std::string& scoreText, const std::string& levelText) {
    const std::string today = today_();
    update(bestScore_, parseNumber(scoreText), today);
    update(bestLevel_, parseNumber(levelText), today);
    return save();
}

bool LocalLeaderboard::save() const {
    nlohmann::json doc = {{"best_score", bestScore_.value},
                          {"best_score_date", bestScore_.date},
                          {"best_level", bestLevel_.value},
                          {"best_level_date", bestLevel_.date}};
    std::string why;
    if (engine::DataFile::replace(path_, doc.dump(2) + "\n", &why)) return true;
    engine::DataFile::tell("the leaderboard could not be saved: " + why);
    return false;
}

std::string LocalLeaderboard::describe() const {
    std::ostringstream text;
    text << "Best score: " << bestScore_.value;
    if (!bestScore_.date.empty()) text << " (" << bestScore_.date << ")";
    text << "\nBest level: " << bestLevel_.value;
    if (!bestLevel_.date.empty()) text << " (" << bestLevel_.date << ")";
    return text.str();
}
