/*
 * Checks that LocalLeaderboard keeps the best score and best level, each with its day, in a JSON
 * file and gets over a file it cannot use. Tests submit numbers as text through one board and
 * often build a second board on the same path to see what reached the disk. The day comes from a
 * clock the fixture controls, so dates are exact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/desktop/LocalLeaderboard.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own folder and board path. No file exists there until a test writes one or a
// board saves.
class LocalLeaderboardTest : public ::testing::Test {
  protected:
    LocalLeaderboardTest() { file = dir + "/" + LocalLeaderboard::kFileName; }
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // Must stay ahead of dir, which is initialized from it; file is then filled in the
    // constructor's body.
    torvek::test::TempDir temp;
    std::string dir = temp.path();
    std::string file;
    std::string today = "2026-01-02";
    // Captures the fixture and reads today at each call, so assigning today moves the date for a
    // board that already exists.
    LocalLeaderboard::Clock clock = [this] { return today; };
};

TEST_F(LocalLeaderboardTest, KeepsTheBestOfEachWithTheDayItWasReached) {
    {
        // The inner scope ends this board before the file is read again, so the later values can
        // come only from the disk.
        LocalLeaderboard board(file, clock);
        EXPECT_EQ(board.describe(), "Best score: 0\nBest level: 0");
        EXPECT_TRUE(board.submit("0", "0"));
        EXPECT_EQ(board.bestScore().date, "2026-01-02") << "a first submission counts, even of zeros";
        today = "2026-03-04";
        EXPECT_TRUE(board.submit("1500", "3"));
        today = "2026-05-06";
        // Score and level are judged apart: 900 is below 1500, so the score keeps its March date,
        // while level 4 beats 3 and takes the May one.
        EXPECT_TRUE(board.submit("900", "4"));
    }
    LocalLeaderboard reread(file, clock);
    EXPECT_EQ(reread.bestScore().value, 1500);
    EXPECT_EQ(reread.bestScore().date, "2026-03-04");
    EXPECT_EQ(reread.bestLevel().value, 4);
    EXPECT_EQ(reread.bestLevel().date, "2026-05-06");
    EXPECT_EQ(reread.describe(), "Best score: 1500 (2026-03-04)\nBest level: 4 (2026-05-06)");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(LocalLeaderboardTest, TextThatIsNoWholeNumberCountsAsZero) {
    LocalLeaderboard board(file, clock);
    // Text is taken whole or not at all: "12a" does not count as 12, nor "1e3" as 1 or 1000. The
    // eleven-digit number does not fit a 32-bit int and gives zero too, not a wrapped or clamped
    // value.
    for (const char* text : {"", "12a", "abc", "99999999999", "1e3"}) {
        board.submit(text, text);
        EXPECT_EQ(board.bestScore().value, 0) << text;
        EXPECT_EQ(board.bestLevel().value, 0) << text;
    }
}

TEST_F(LocalLeaderboardTest, ADamagedFileReadsAsAnEmptyBoard) {
    // Covers text that is not JSON, JSON of the wrong shape, a quoted number, a number out of
    // range, a score without its date, and a cut-off object. The last entry is valid JSON behind
    // 71,680 spaces, so its length alone must make it refused.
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
        // A fresh board reads 10 from the disk, so the submission replaced the damaged text.
        EXPECT_EQ(LocalLeaderboard(file, clock).bestScore().value, 10) << "the file is whole again";
    }
}

TEST_F(LocalLeaderboardTest, AnUnreadableFileIsKeptBesideToldAndNeverBlocks) {
    alarm(20);  // a blocking open of the FIFO ends the test here instead of hanging it
    const std::string kept = file + ".damaged";
    const std::function<void()> plants[] = {
        [&] { write("not json"); },
        [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
        [&] { std::filesystem::create_directory(file); },
    };
    for (const auto& plant : plants) {
        // Clears what the previous round left; remove_all also handles a directory, which the last
        // plant creates.
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(kept);
        plant();
        // Capture starts before the board is built, because reading the file and reporting it
        // happen in the constructor.
        testing::internal::CaptureStderr();
        LocalLeaderboard board(file, clock);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(board.bestScore().date, "");
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        // symlink_status looks at the entry itself without opening it, so a kept FIFO cannot block
        // the check.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << told;
        EXPECT_TRUE(board.submit("10", "2"));
        EXPECT_EQ(LocalLeaderboard(file, clock).bestScore().value, 10);
    }
    alarm(0);
}

TEST_F(LocalLeaderboardTest, AFileThatCannotBeWrittenKeepsTheBestsInMemory) {
    LocalLeaderboard board(dir + "/missing/folder/board.json", clock);
    // The result tells whether the save reached the disk, not whether the value was a best; the
    // board still holds 700 afterwards.
    EXPECT_FALSE(board.submit("700", "5"));
    EXPECT_EQ(board.bestScore().value, 700);
}

}  // namespace
