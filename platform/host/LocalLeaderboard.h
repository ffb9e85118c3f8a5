#pragma once

#include <functional>
#include <string>
#include <vector>

// The local leaderboard: the best score and the best level ever submitted on this machine, each with
// the date it was reached, and the ten best submissions (score, level, date), kept in one small file of the
// data directory.
class LocalLeaderboard {
  public:
    struct Entry {
        int value = 0;
        std::string date;  // "YYYY-MM-DD"; "" while nothing was submitted
    };
    struct Row {
        int score = 0;
        int level = 0;
        std::string date;
    };
    static constexpr size_t kRows = 10;
    // Today's date as "YYYY-MM-DD" (tests pass their own).
    using Clock = std::function<std::string()>;

    // Reads the file without blocking; a missing file reads as an empty leaderboard, and so does a damaged
    // one (not a regular file, too large, not JSON), after it is kept aside as "<file>.damaged" and told.
    explicit LocalLeaderboard(std::string filePath, Clock today = nullptr);

    // Records a score and a level given as decimal text (anything else counts as 0). Each best is replaced
    // when the new value is higher, or set when none exists yet; a pair with points joins the ten best rows
    // unless the same pair is there already. The file is replaced whole (a fresh temporary file, synced,
    // renamed). False, told on stderr, when the file could not be written (the bests in memory are updated
    // all the same).
    bool submit(const std::string& scoreText, const std::string& levelText);

    const Entry& bestScore() const { return bestScore_; }
    const Entry& bestLevel() const { return bestLevel_; }
    // Best score first; equal scores by the higher level, then the earlier date.
    const std::vector<Row>& rows() const { return rows_; }
    // The text the leaderboard dialog shows.
    std::string describe() const;

    // The file's name in the data directory.
    static constexpr const char* kFileName = "leaderboard.json";

  private:
    void load();
    void keepDamaged(const std::string& what) const;
    bool save() const;

    std::string path_;
    Clock today_;
    Entry bestScore_;
    Entry bestLevel_;
    std::vector<Row> rows_;
};
