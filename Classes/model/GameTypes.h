#pragma once

// Kinds and directions shared across the game's subsystems.

// The four walking directions and standing still.
enum moveDirection : int { moveRight = 0, moveUp = 1, moveLeft = 2, moveDown = 3, moveNone = 4 };

// The one of five things that goes with a direction: right, up, left, down, or `none` for moveNone (and
// any other value).
template <class T>
constexpr T byDirection(moveDirection dir, T right, T up, T left, T down, T none) {
    switch (dir) {
        case moveRight:
            return right;
        case moveUp:
            return up;
        case moveLeft:
            return left;
        case moveDown:
            return down;
        default:
            return none;
    }
}

// The kind of a board tile.
enum TitlesType : int { titleEmpty = 0, titleBrick = 1, titleRock = 2 };

// The eight enemy kinds; the value indexes the per-kind constants.
enum enemyType : int {
    enemyZindle = 0,
    enemySkivo = 1,
    enemyMulpo = 2,
    enemyRuzzet = 3,
    enemyWispen = 4,
    enemyFendle = 5,
    enemyTazzle = 6,
    enemyQuorb = 7,
};

// The eight power-up kinds.
enum utilityType : int {
    utilityBombStretch = 0,
    utilityAddBomb = 1,
    utilityRemoteBomb = 2,
    utilitySpeed = 3,
    utilityBombThrough = 4,
    utilityWallThrough = 5,
    utilityQuestionMark = 6,
    utilityNonExploded = 7,
};

// Board geometry.
constexpr int kBoardColumns = 25;
constexpr int kBoardRows = 13;
constexpr float kCellSize = 34.0f;

// True when (column, row) names a cell of the board.
constexpr bool isInsideBoard(int column, int row) {
    return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
}

// Where objects out of play are parked.
constexpr float kParkedCoord = -2000.0f;
