#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Vec2.h"
#include "model/GameTypes.h"

// The level's utility object: cell size, the cell-centre grid and the bomb occupancy grid. One per level,
// made by the game scene and released with it; the bombs themselves are in the level's BombPools.
class GameUtility : public engine::Ref {
  public:
    static engine::RefPtr<GameUtility> create();

    // Builds the cell-centre grid and clears the occupancy grid.
    void initEntity();

    // ---- geometry ----
    void initTorvekPlayerPosArr();
    int getTitleSize() const { return titleSize; }
    // The centre of cell (column, row) in board coordinates.
    const engine::Vec2& getCellCentre(int column, int row) const { return playerPosArr[column][row]; }
    // The cell of a point in board coordinates: (int(x / 34), int(y / 34)), as (column, row).
    static engine::Vec2 getCellOfPoint(const engine::Vec2& p);

    // ---- occupancy ----
    void initActiveBombIndicator();
    // The occupancy grid; the cell must be on the board (see isInsideBoard).
    void setPosBombAlreadyUsedByIndex(int column, int row, bool used) {
        activeBombIndicator[column][row] = used;
    }
    bool isPosBombAlreadyUsedByIndex(int column, int row) const { return activeBombIndicator[column][row]; }

    // ---- fields ----
    int32_t titleSize = 34;
    engine::Vec2 playerPosArr[kBoardColumns][kBoardRows];
    bool activeBombIndicator[kBoardColumns][kBoardRows] = {};
    int32_t boardColumns = kBoardColumns;
    int32_t boardRows = kBoardRows;

  protected:
    GameUtility() = default;
};
