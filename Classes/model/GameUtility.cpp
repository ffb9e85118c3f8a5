/*
 * Fills the level's two grids, cell centres and bomb flags, both indexed by column, then row;
 * create() fills them before it hands the object out.
 */
#include "model/GameUtility.h"

#include "model/BoardGrid.h"

engine::RefPtr<GameUtility> GameUtility::create() {
    engine::RefPtr<GameUtility> utility(new GameUtility());
    utility->initEntity();
    return utility;
}

void GameUtility::initEntity() {
    initTorvekPlayerPosArr();
    initActiveBombIndicator();
}

void GameUtility::initActiveBombIndicator() {
    for (int i = 0; i < boardColumns; ++i)
        for (int j = 0; j < boardRows; ++j) activeBombIndicator[i][j] = false;
}

void GameUtility::initTorvekPlayerPosArr() {
    // The constants bound the loop too, because boardColumns is a writable field and the array's
    // size is fixed.
    for (int i = 0; i < boardColumns && i < kBoardColumns; ++i) {
        for (int j = 0; j < boardRows && j < kBoardRows; ++j) playerPosArr[i][j] = cellCentreOf(i, j);
    }
}

engine::Vec2 GameUtility::getCellOfPoint(const engine::Vec2& p) {
    // Point (40, 70) gives (1, 2).
    const BoardCell cell = cellOfPoint(p);
    return engine::Vec2(static_cast<float>(cell.column), static_cast<float>(cell.row));
}
