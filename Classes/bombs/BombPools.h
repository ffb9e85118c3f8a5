#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

class BlastHost;
class Bomb;
class ExplosionPool;
class GameUtility;

// The level's bombs and blast pictures: ten bombs and the blast pool, made once on the board when the level
// is built and reused for the whole level. Laying a bomb marks its cell in the level's occupancy grid.
class BombPools : public engine::Ref {
  public:
    // The pools on `board`, the bombs reporting to `host` (neither owned; a null board gives the pools a
    // board of their own), laying bombs on the cells of `grid`, which must outlive the pools.
    static engine::RefPtr<BombPools> create(GameUtility& grid, engine::Node* board = nullptr,
                                            BlastHost* host = nullptr);

    // Adds ten bombs and the blast pool to the board.
    void initEntity();
    // Adds `count` hidden bombs, scaled to the cell, to the board.
    void initBomb(int count);
    // A bomb not in play (hidden); the pool grows by one when every bomb is in play.
    Bomb* getBomb();
    ExplosionPool* getExplosionPool() const { return explosionPool; }
    // Puts the bomb in play at the centre of a board cell and marks the cell occupied.
    void activateBombPosByIndex(Bomb* bomb, int column, int row);
    // Adds the blast pool to the board.
    void initExplossionPool();
    // Gives every bomb, and every bomb the pool grows by later, its fuse's mark (Bomb::enableSoundCue).
    void enableSoundCues();

    std::vector<Bomb*> bombArr;
    ExplosionPool* explosionPool = nullptr;
    int32_t bombTotal = 0;

  private:
    explicit BombPools(GameUtility& grid) : grid(grid) {}

    GameUtility& grid;
    engine::Node* board = nullptr;
    BlastHost* blastHost = nullptr;
    // The board of pools made without one.
    engine::RefPtr<engine::Node> ownBoard;
    bool soundCues = false;
};
