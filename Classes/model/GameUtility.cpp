#include "model/GameUtility.h"

#include "model/BoardGrid.h"

GameUtility* GameUtility::instance = nullptr;

namespace {

// Holds the utility made by getInstance() until clearInstance(); the game scene retains it as well, so the
// utility lives as long as the level does.
engine::RefPtr<GameUtility> heldInstance;

}  // namespace

GameUtility* GameUtility::getInstance() {
    if (!instance) heldInstance = create();
    return instance;
}

engine::RefPtr<GameUtility> GameUtility::create() {
    engine::RefPtr<GameUtility> utility(new GameUtility());
    if (!instance) instance = utility.get();
    utility->initEntity();
    return utility;
}

void GameUtility::clearInstance() {
    instance = nullptr;
    heldInstance = nullptr;
}

GameUtility::~GameUtility() {
    // A later level's utility may already be the instance; only this one's own entry is cleared.
    if (instance == this) instance = nullptr;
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
    for (int i = 0; i < boardColumns && i < kBoardColumns; ++i) {
        for (int j = 0; j < boardRows && j < kBoardRows; ++j) playerPosArr[i][j] = cellCentreOf(i, j);
    }
}

engine::Vec2 GameUtility::getCellOfPoint(const engine::Vec2& p) {
    const BoardCell cell = cellOfPoint(p);
    return engine::Vec2(static_cast<float>(cell.column), static_cast<float>(cell.row));
}
