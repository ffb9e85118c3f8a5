#include <gtest/gtest.h>

#include "engine/scene/NoticeBoard.h"

using engine::NoticeBoard;

namespace {

// Steps the board by whole seconds.
void wait(NoticeBoard& board, float seconds) {
    for (float t = 0; t < seconds; t += 0.5f) board.step(0.5f);
}

}  // namespace

TEST(NoticeBoardTest, ALastingNoticeOutlivesPassingOnesUntilWithdrawn) {
    NoticeBoard board;
    board.postLasting("Progress will not be kept");
    wait(board, NoticeBoard::kShowSeconds * 3);
    EXPECT_EQ(board.shownText(), "Progress will not be kept");

    // A passing notice shows for its time, then the lasting one is back.
    board.post("The game could not be saved");
    EXPECT_EQ(board.shownText(), "The game could not be saved");
    wait(board, NoticeBoard::kShowSeconds + 1);
    EXPECT_EQ(board.shownText(), "Progress will not be kept");

    // Withdrawing another text changes nothing; withdrawing this one ends it for good.
    board.withdraw("something else");
    EXPECT_EQ(board.shownText(), "Progress will not be kept");
    board.withdraw("Progress will not be kept");
    EXPECT_EQ(board.shownText(), "");
    EXPECT_EQ(board.lastingText(), "");
    board.post("Later");
    wait(board, NoticeBoard::kShowSeconds + 1);
    EXPECT_EQ(board.shownText(), "");
}

TEST(NoticeBoardTest, WithdrawingWhileAPassingNoticeShowsKeepsThatOneToItsEnd) {
    NoticeBoard board;
    board.postLasting("Progress will not be kept");
    board.post("Saved elsewhere");
    board.withdraw("Progress will not be kept");
    EXPECT_EQ(board.shownText(), "Saved elsewhere");
    wait(board, NoticeBoard::kShowSeconds + 1);
    EXPECT_EQ(board.shownText(), "");
}
