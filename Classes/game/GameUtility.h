#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/GameTypes.h"

class BlastHost;
class Bomb;
class ExplosionPool;

// The level's utility object: cell size, the cell-centre grid, the bomb occupancy grid, the bomb pool and the
// blast pool. One per level, made by the game scene after its board layer exists, and released with it; the
// bombs and the blast pool live on the board it is given.
//
// Geometry lives in GameUtility.cpp; the pools in GameUtilityPools.cpp.
class GameUtility : public engine::Ref {
  public:
    // The current utility, made (and held until clearInstance) when there is none yet; one made here keeps
    // its bombs on a board of its own and they report to no host.
    static GameUtility* getInstance();
    // A new utility with its pools built on `board`, its bombs reporting to `host` (neither owned; a null
    // board gives the utility a board of its own); it becomes the instance when there is none.
    static engine::RefPtr<GameUtility> create(engine::Node* board = nullptr, BlastHost* host = nullptr);
    // Forgets the instance and drops the hold getInstance() took.
    static void clearInstance();
    static GameUtility* instance;

    ~GameUtility() override;
    // Builds the cell-centre grid, clears the occupancy grid, and adds ten bombs and the blast pool to the
    // board.
    void initEntity();

    // ---- geometry (GameUtility.cpp) ----
    void initTorvekPlayerPosArr();
    int getTitleSize() const { return titleSize; }
    // The centre of cell (column, row) in board coordinates.
    const engine::Vec2& getCellCentre(int column, int row) const { return playerPosArr[column][row]; }
    // The cell of a point in board coordinates: (int(x / 34), int(y / 34)), as (column, row).
    static engine::Vec2 getCellOfPoint(const engine::Vec2& p);

    // ---- pools and occupancy (GameUtilityPools.cpp) ----
    void initActiveBombIndicator();
    // Adds `count` hidden bombs, scaled to the cell, to the board.
    void initBomb(int count);
    // A bomb not in play (hidden); the pool grows by one when every bomb is in play.
    Bomb* getBomb();
    ExplosionPool* getExplosionPool() const { return explosionPool; }
    // Puts the bomb in play at the centre of a board cell and marks the cell occupied.
    void activateBombPosByIndex(Bomb* bomb, int column, int row);
    // The occupancy grid; the cell must be on the board (see isInsideBoard).
    void setPosBombAlreadyUsedByIndex(int column, int row, bool used);
    bool isPosBombAlreadyUsedByIndex(int column, int row) const;
    // Adds the blast pool to the board.
    void initExplossionPool();

    // ---- fields ----
    int32_t titleSize = 34;
    engine::Vec2 playerPosArr[kBoardColumns][kBoardRows];
    std::vector<Bomb*> bombArr;
    bool activeBombIndicator[kBoardColumns][kBoardRows] = {};
    ExplosionPool* explosionPool = nullptr;
    int32_t boardColumns = kBoardColumns;
    int32_t boardRows = kBoardRows;
    int32_t bombTotal = 0;

  protected:
    GameUtility() = default;

  private:
    engine::Node* board = nullptr;
    BlastHost* blastHost = nullptr;
    // The board of a utility made without one.
    engine::RefPtr<engine::Node> ownBoard;
};
