/*
 * Keeps the best score, the best level and a short ranked list in memory, backed by one JSON file.
 * The constructor loads the file once; from then on memory leads, and each submit updates it and
 * writes the whole file again. Fields are read one by one, so an entry of the wrong type falls
 * back to empty while the others are kept. The list is sorted on load and stays sorted, which the
 * insertion in submit relies on.
 */
#include "LocalLeaderboard.h"

#include <algorithm>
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

// Takes the text only as a whole: "120" gives 120, while "", "12a" and "3000000000" give 0. The
// range check is needed because a long may be wider than an int.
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

// Value and date count only together: if either is absent or of the wrong type, the default entry
// comes back, whose empty date means that nothing was submitted yet.
LocalLeaderboard::Entry readEntry(const nlohmann::json& doc, const char* valueKey, const char* dateKey) {
    LocalLeaderboard::Entry entry;
    const auto value = doc.find(valueKey);
    const auto date = doc.find(dateKey);
    if (value == doc.end() || !value->is_number_integer() || date == doc.end() || !date->is_string())
        return entry;
    const auto number = value->get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return entry;
    entry.value = static_cast<int>(number);
    entry.date = date->get<std::string>();
    return entry;
}

// The dates are compared as text, which matches calendar order only because they are written year
// first with padded months and days.
bool ranksBefore(const LocalLeaderboard::Row& a, const LocalLeaderboard::Row& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.level != b.level) return a.level > b.level;
    return a.date < b.date;
}

// Leaves `out` untouched on failure, so the caller must check the result.
bool readInt(const nlohmann::json& doc, const char* key, int& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return false;
    const auto number = it->get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(number);
    return true;
}

// Skips malformed items without losing the rest, and stops once kRows good ones are read. The sort
// comes after that cut, so a longer list in the file keeps its first ten good rows.
std::vector<LocalLeaderboard::Row> readRows(const nlohmann::json& doc) {
    std::vector<LocalLeaderboard::Row> rows;
    const auto list = doc.find("best_rows");
    if (list == doc.end() || !list->is_array()) return rows;
    for (const nlohmann::json& item : *list) {
        LocalLeaderboard::Row row;
        const auto date = item.is_object() ? item.find("date") : item.end();
        if (!item.is_object() || !readInt(item, "score", row.score) || !readInt(item, "level", row.level) ||
            date == item.end() || !date->is_string())
            continue;
        row.date = date->get<std::string>();
        rows.push_back(row);
        if (rows.size() == LocalLeaderboard::kRows) break;
    }
    std::sort(rows.begin(), rows.end(), ranksBefore);
    return rows;
}

// The empty date, not the value, marks an unset entry, so a first score of 0 is still recorded. An
// equal value keeps its earlier date.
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
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no
    // object and so takes the same path as JSON of the wrong kind.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        keepDamaged("is not a leaderboard (a JSON object)");
        return;
    }
    bestScore_ = readEntry(doc, "best_score", "best_score_date");
    bestLevel_ = readEntry(doc, "best_level", "best_level_date");
    rows_ = readRows(doc);
}

void LocalLeaderboard::keepDamaged(const std::string& what) const {
    engine::DataFile::tell(engine::DataFile::keepDamaged(path_, what, "the leaderboard starts empty"));
}

bool LocalLeaderboard::submit(const std::string& scoreText, const std::string& levelText) {
    // The date is taken once, so both bests and the row agree even if midnight passes during the
    // call.
    const std::string today = today_();
    update(bestScore_, parseNumber(scoreText), today);
    update(bestLevel_, parseNumber(levelText), today);
    const Row row{parseNumber(scoreText), parseNumber(levelText), today};
    // The date is left out of the comparison, so repeating a score and level keeps the row with
    // its first date.
    const bool known = std::any_of(rows_.begin(), rows_.end(), [&row](const Row& r) {
        return r.score == row.score && r.level == row.level;
    });
    // A game that scored nothing is no row of a best list.
    if (!known && row.score > 0) {
        // The row is inserted at its rank and the list is then cut to kRows: with ten rows held, a
        // weaker eleventh lands at the end and is dropped again.
        rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, ranksBefore), row);
        if (rows_.size() > kRows) rows_.resize(kRows);
    }
    return save();
}

bool LocalLeaderboard::save() const {
    nlohmann::json doc = {{"best_score", bestScore_.value},
                          {"best_score_date", bestScore_.date},
                          {"best_level", bestLevel_.value},
                          {"best_level_date", bestLevel_.date}};
    nlohmann::json rows = nlohmann::json::array();
    for (const Row& row : rows_)
        rows.push_back({{"score", row.score}, {"level", row.level}, {"date", row.date}});
    doc["best_rows"] = rows;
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
