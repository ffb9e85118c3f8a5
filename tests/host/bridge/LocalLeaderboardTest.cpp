/*
 * Checks the leaderboard kept in a local file: what a submission changes, what a later board reads
 * back, and what happens when the file is damaged or cannot be written. Each test works in its own
 * temporary folder and sets the day through an injected clock. Persistence is checked by building
 * a second board on the same path, since a board reads its file when it is constructed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/host/LocalLeaderboard.h"
#include "support/TempDir.h"

namespace {

class LocalLeaderboardTest : public ::testing::Test {
  protected:
    LocalLeaderboardTest() { file = dir + "/" + LocalLeaderboard::kFileName; }
    // The stream is a temporary, so the text is flushed and the file closed before the next
    // statement opens a board on it.
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // The order of these members matters: the folder's path is taken from this object, and the
    // clock below reads the day declared before it.
    torvek::test::TempDir temp;
    std::string dir = temp.path();
    std::string file;
    std::string today = "2026-01-02";
    // Reads the day at each call, so a test moves time on by assigning to it, even for a board
    // that already exists.
    LocalLeaderboard::Clock clock = [this] { return today; };
};

TEST_F(LocalLeaderboardTest, KeepsTheBestOfEachWithTheDayItWasReached) {
    {
        LocalLeaderboard board(file, clock);
        EXPECT_EQ(board.describe(), "Best score: 0\nBest level: 0");
        EXPECT_TRUE(board.submit("0", "0"));
        EXPECT_EQ(board.bestScore().date, "2026-01-02") << "a first submission counts, even of zeros";
        today = "2026-03-04";
        EXPECT_TRUE(board.submit("1500", "3"));
        today = "2026-05-06";
        // Score and level are judged apart: 900 does not beat 1500, so the score keeps its March
        // date, while level 4 beats 3 and takes the date in May.
        EXPECT_TRUE(board.submit("900", "4"));
    }
    LocalLeaderboard reread(file, clock);
    EXPECT_EQ(reread.bestScore().value, 1500);
    EXPECT_EQ(reread.bestScore().date, "2026-03-04");
    EXPECT_EQ(reread.bestLevel().value, 4);
    EXPECT_EQ(reread.bestLevel().date, "2026-05-06");
    EXPECT_EQ(reread.describe(), "Best score: 1500 (2026-03-04)\nBest level: 4 (2026-05-06)");
    // No temporary file may stay beside the board after a submission.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// The ten best submissions with points, best first, each pair once; kept across runs, and a damaged row of
// the file is skipped, not the whole list.
TEST_F(LocalLeaderboardTest, KeepsTheTenBestRowsBestFirst) {
    {
        LocalLeaderboard board(file, clock);
        // With the extra 1200 at level 13 there are thirteen different rows with points. Ten stay:
        // the two of 1200, then 1100 down to 400, so 300, 200 and 100 drop out.
        for (int n = 1; n <= 12; ++n) board.submit(std::to_string(n * 100), std::to_string(n));
        board.submit("1200", "12");  // the same pair again
        board.submit("0", "1");      // no points
        board.submit("1200", "13");  // same score, higher level: ranks first
    }
    LocalLeaderboard reread(file, clock);
    const std::vector<LocalLeaderboard::Row>& rows = reread.rows();
    ASSERT_EQ(rows.size(), LocalLeaderboard::kRows);
    EXPECT_EQ(rows[0].score, 1200);
    EXPECT_EQ(rows[0].level, 13);
    EXPECT_EQ(rows[1].level, 12);
    EXPECT_EQ(rows.back().score, 400);
    EXPECT_EQ(rows[0].date, today);

    // The row with a text score and the bare number are skipped. The file lists 700 before 900, so
    // the rows must also be put in order when they are read.
    write(R"({"best_rows": [{"score": 700, "level": 3, "date": "2026-01-01"}, {"score": "x"}, 5,
                            {"score": 900, "level": 4, "date": "2026-01-01"}]})");
    LocalLeaderboard damaged(file, clock);
    ASSERT_EQ(damaged.rows().size(), 2u);
    EXPECT_EQ(damaged.rows()[0].score, 900);
}

TEST_F(LocalLeaderboardTest, TextThatIsNoWholeNumberCountsAsZero) {
    LocalLeaderboard board(file, clock);
    // Text is taken whole or not at all: "12a" does not count as 12, nor "1e3" as 1000, and eleven
    // nines do not fit a 32-bit number.
    for (const char* text : {"", "12a", "abc", "99999999999", "1e3"}) {
        board.submit(text, text);
        EXPECT_EQ(board.bestScore().value, 0) << text;
        EXPECT_EQ(board.bestLevel().value, 0) << text;
    }
}

TEST_F(LocalLeaderboardTest, ADamagedFileReadsAsAnEmptyBoard) {
    // The last entry is valid JSON behind 70 KiB of spaces, so it is its size that gets it
    // refused. A score without its date is not taken either.
    const std::string damaged[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"best_score": "900", "best_score_date": "2026-01-01"})",
        R"({"best_score": 99999999999, "best_score_date": "2026-01-01"})",
        R"({"best_score": 900})",
        R"({"best_score": 9)",
        std::string(70 * 1024, ' ') + R"({"best_score": 900, "best_score_date": "2026-01-01"})",
    };
    for (const std::string& text : damaged) {
        write(text);
        LocalLeaderboard board(file, clock);
        EXPECT_EQ(board.bestScore().value, 0) << text.substr(0, 60);
        EXPECT_EQ(board.bestScore().date, "");
        EXPECT_TRUE(board.submit("10", "2"));
        EXPECT_EQ(LocalLeaderboard(file, clock).bestScore().value, 10) << "the file is whole again";
    }
}

TEST_F(LocalLeaderboardTest, AnUnreadableFileIsKeptBesideToldAndNeverBlocks) {
    alarm(20);  // a blocking open of the FIFO ends the test here instead of hanging it
    const std::string kept = file + ".damaged";
    // Three things that cannot be read as a board: plain text, a FIFO, and a directory in the
    // file's place.
    const std::function<void()> plants[] = {
        [&] { write("not json"); },
        [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
        [&] { std::filesystem::create_directory(file); },
    };
    for (const auto& plant : plants) {
        // Removes recursively because the round before may have left a directory under either
        // name.
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(kept);
        plant();
        testing::internal::CaptureStderr();
        LocalLeaderboard board(file, clock);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(board.bestScore().date, "");
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        // Looks at the entry itself without following or opening it, as the kept thing may be a
        // FIFO or a directory.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << told;
        EXPECT_TRUE(board.submit("10", "2"));
        EXPECT_EQ(LocalLeaderboard(file, clock).bestScore().value, 10);
    }
    // Cancels the alarm; left running, its signal would end the process during a later test.
    alarm(0);
}

TEST_F(LocalLeaderboardTest, AFileThatCannotBeWrittenKeepsTheBestsInMemory) {
    // The parent folders do not exist, so the write fails and submit says so, yet the board still
    // holds the new best.
    LocalLeaderboard board(dir + "/missing/folder/board.json", clock);
    EXPECT_FALSE(board.submit("700", "5"));
    EXPECT_EQ(board.bestScore().value, 700);
}

}  // namespace
