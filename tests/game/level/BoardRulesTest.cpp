/*
 * Checks three board rules as pure functions: how far a blast reaches, which cells a walker may
 * enter, and when the player's box hits a tile. Each test is a table of named cases run through
 * one function, so a new rule or edge case is a new row. The blast cases describe a small board by
 * its rocks and bricks, which Kinds turns into the lookup that blastReachFrom calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BoardRules.h"

// The board's rules on plain values: no engine, no sprite.
namespace {

struct Cell {
    int column;
    int row;
};

struct ReachCase {
    const char* name;
    Cell at;
    int length;
    std::vector<Cell> rocks;
    std::vector<Cell> bricks;
    std::array<int32_t, 4> arms;  // left, right, up, down
    // Listed in the order the blast records them, arm by arm as in `arms`, since the test compares
    // entry by entry.
    std::vector<Cell> bursting;
};

// A board of ground with the given rocks and bricks (no outer wall unless a case lays one).
struct Kinds {
    TitlesType kind[kBoardColumns][kBoardRows] = {};
    // Cells not listed keep the zero value, which has to be titleEmpty for them to count as
    // ground. Bricks are written last, so a cell in both lists is a brick.
    Kinds(const std::vector<Cell>& rocks, const std::vector<Cell>& bricks) {
        for (const Cell& c : rocks) kind[c.column][c.row] = titleRock;
        for (const Cell& c : bricks) kind[c.column][c.row] = titleBrick;
    }
    // First whether the tile stops the blast, then whether it is a brick that bursts; a rock gives
    // true and false.
    TileFacts operator()(int i, int j) const { return {kind[i][j] != titleEmpty, kind[i][j] == titleBrick}; }
};

TEST(BoardRules, BlastReachStopsBeforeTilesAndRecordsTheBricksThatStopIt) {
    // An arm counts the free cells before the obstacle. From (5, 5) with a brick at (5, 7), the up
    // arm covers row 6 only, so it is 1 and (5, 7) bursts, while (5, 8) behind it is untouched. Up
    // means a higher row.
    const ReachCase cases[] = {
        {"open ground, full length", {5, 5}, 2, {}, {}, {2, 2, 2, 2}, {}},
        {"rock beside, brick two away", {5, 5}, 3, {{4, 5}}, {{7, 5}}, {0, 1, 3, 3}, {{7, 5}}},
        {"a brick just beyond the length is not reached", {5, 5}, 2, {}, {{8, 5}, {5, 8}}, {2, 2, 2, 2}, {}},
        {"only the first brick of an arm", {5, 5}, 5, {}, {{5, 7}, {5, 8}}, {5, 5, 1, 5}, {{5, 7}}},
        {"bricks on every arm, in arm order",
         {5, 5},
         4,
         {},
         {{5, 3}, {3, 5}, {5, 6}, {8, 5}},
         {1, 2, 0, 1},
         {{3, 5}, {8, 5}, {5, 6}, {5, 3}}},
        {"the board's edge ends an arm", {1, 1}, 5, {}, {}, {1, 5, 5, 1}, {}},
        {"no length, no arms", {5, 5}, 0, {}, {{4, 5}}, {0, 0, 0, 0}, {}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BlastReach reach = blastReachFrom({c.at.column, c.at.row}, c.length, Kinds(c.rocks, c.bricks));
        EXPECT_EQ(reach.arms, c.arms);
        // Must stop the test on a mismatch, because the loop indexes the expected list by the
        // count the function returned.
        ASSERT_EQ(reach.burstingCount, static_cast<int>(c.bursting.size()));
        for (int n = 0; n < reach.burstingCount; ++n) {
            EXPECT_EQ(reach.bursting[n].column, c.bursting[n].column) << n;
            EXPECT_EQ(reach.bursting[n].row, c.bursting[n].row) << n;
        }
    }
}

TEST(BoardRules, WalkersEnterGroundOrTilesWhoseCodeTheyHoldButNeverABomb) {
    // The table below holds references to these lists, so they have to be declared before it and
    // live as long.
    const std::vector<int> none;
    const std::vector<int> bricks{1};
    const std::vector<int> zero{0};
    const struct {
        const char* name;
        TitlesType kind;
        int code;
        bool bomb;
        const std::vector<int>& codes;
        bool enters;
    } cases[] = {
        {"ground", titleEmpty, 0, false, none, true},
        {"ground with a bomb", titleEmpty, 0, true, bricks, false},
        {"brick, code held", titleBrick, 1, false, bricks, true},
        {"brick, code not held", titleBrick, 1, false, none, false},
        {"brick with a bomb, code held", titleBrick, 1, true, bricks, false},
        {"rock, even holding code 0", titleRock, 0, false, zero, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mayEnterCell(c.kind, c.code, c.bomb, c.codes), c.enters) << c.name;
    }
}

TEST(BoardRules, ThePlayerHitsRockAlwaysBricksUnlessThroughWallsAndTouchingCounts) {
    // The tile's left edge is at 3 * 34 = 102. The first box ends at 90 + 12 = 102 and counts as a
    // hit; the second ends at 101.9 and does not.
    const engine::Rect tile = cellSquareOf(3, 1);
    EXPECT_EQ(tile, engine::Rect(102, 34, 34, 34));
    const engine::Rect touching(90, 40, 12, 12);  // its right edge on the tile's left edge
    const engine::Rect apart(89.9f, 40, 12, 12);
    const struct {
        const char* name;
        engine::Rect box;
        TitlesType kind;
        bool throughWall;
        bool hits;
    } cases[] = {
        {"rock, touching", touching, titleRock, false, true},
        {"rock, touching, through walls", touching, titleRock, true, true},
        {"brick, touching", touching, titleBrick, false, true},
        {"brick, through walls", touching, titleBrick, true, false},
        {"ground", touching, titleEmpty, false, false},
        {"rock, a hair apart", apart, titleRock, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playerHitsTile(c.box, c.kind, tile, c.throughWall), c.hits) << c.name;
    }
}

}  // namespace
