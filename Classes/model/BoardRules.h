#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "model/BoardGrid.h"
#include "model/GameTypes.h"

// The board's rules on plain values: what a tile lets through and how far a blast reaches. The tiles'
// sprites only show what these decide.

// What a blast or a walker meets in a cell: whether the tile there stops it, and whether it bursts when a
// blast stops at it (a brick).
struct TileFacts {
    bool blocks = false;
    bool bursts = false;
};

// How far a blast reaches: its four arms in cells (left, right, up, down) and the bursting tiles that
// stopped arms, in that order.
struct BlastReach {
    std::array<int32_t, 4> arms{};
    BoardCell bursting[4];
    int burstingCount = 0;
};

// The reach of a blast of `length` cells from `at`. Each arm runs until the first cell whose tile blocks
// (a bursting one is recorded) or the board's edge, and at most `length` cells. `factsAt(column, row)` gives
// the TileFacts of a cell on the board.
template <class FactsAt>
BlastReach blastReachFrom(BoardCell at, int length, FactsAt factsAt) {
    constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    BlastReach reach;
    for (int d = 0; d < 4; ++d) {
        int arm = 0;
        for (int k = 1; k <= length; ++k) {
            const int i = at.column + kSteps[d][0] * k;
            const int j = at.row + kSteps[d][1] * k;
            // The outer ring is rock, so this only guards against a blast from off the board.
            if (!isInsideBoard(i, j)) break;
            const TileFacts facts = factsAt(i, j);
            if (facts.blocks) {
                if (facts.bursts) reach.bursting[reach.burstingCount++] = {i, j};
                break;
            }
            arm = k;
        }
        reach.arms[d] = arm;
    }
    return reach;
}

// Whether a walker holding the pass-through codes `codes` may enter a cell whose tile is of `kind` with
// pass-through code `throughCode` (0: none) and which holds a bomb or not: ground, or a tile whose code it
// holds, and no bomb.
inline bool mayEnterCell(TitlesType kind, int throughCode, bool bomb, const std::vector<int>& codes) {
    if (bomb) return false;
    if (kind == titleEmpty) return true;
    if (throughCode <= 0) return false;
    for (int held : codes) {
        if (held == throughCode) return true;
    }
    return false;
}

// The square of cell (column, row) in board coordinates.
inline engine::Rect cellSquareOf(int column, int row) {
    return engine::Rect(kCellSize * static_cast<float>(column), kCellSize * static_cast<float>(row),
                        kCellSize, kCellSize);
}

// Whether the player's collision box `box` runs into a tile of `kind` whose square is `tileSquare`: rock
// always, a brick unless the player walks through walls, ground never; boxes that only touch collide.
inline bool playerHitsTile(const engine::Rect& box, TitlesType kind, const engine::Rect& tileSquare,
                           bool isThroughWall) {
    if (kind == titleEmpty) return false;
    if (kind == titleBrick && isThroughWall) return false;
    return box.intersectsRect(tileSquare);
}
