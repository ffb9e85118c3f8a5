#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"

class BlastOutcomes;
class Bomb;
class Titles;
struct GameProgress;
struct LevelState;

// Laying bombs and resolving their blasts on the level's board: the bomb limit and the order in which laid
// bombs go off, the arm lengths against rocks and bricks, the bricks, door and power-up a blast uncovers,
// chain reactions, and the blasts' hits on the player and the enemies. What follows from a hit goes to the
// level's outcomes.
class BlastResolver {
  public:
    BlastResolver(LevelState& level, const GameProgress& progress, BlastOutcomes& outcomes)
        : level(level), progress(progress), outcomes(outcomes) {}

    // Lays a bomb from the pool under the player, unless the level stands still or all bombs are out.
    void putBombCommand();
    void activateBomb(Bomb* bomb);
    // Sets the bomb off now; while the level is paused the bomb is marked to burst on resume. A bomb set off
    // by another's blast (`chained`) measures its arms now and shows one frame after that blast.
    void explodingCommand(Bomb* bomb, bool chained = false);
    // The arm lengths (left, right, up, down) in cells; records the bricks that stop arms in the bomb.
    std::array<int32_t, 4> checkDirLenExplosion(Bomb* bomb);
    // The detonation: sets off the oldest laid bomb (remote power only).
    void explodeCommand();
    void handleBombExploding(Bomb* bomb);
    void explodeDoor(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                     const engine::Rect& down);
    void exlodeTitle(const std::vector<Titles*>& tiles);
    void explodeOtherBomb(Bomb* bomb, const engine::Rect& left, const engine::Rect& right,
                          const engine::Rect& up, const engine::Rect& down);
    // Tests every showing blast against the player and the enemies.
    void checkExplodeObject(float dt);
    void checkExplodePlayer(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                            const engine::Rect& down);
    void checkExplodeEnemy(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                           const engine::Rect& down);
    void handleBombExploded(Bomb* bomb);
    void resetExplodePriorityByRemoveBomb(Bomb* bomb);

    // Laid bombs, oldest first, and bombs whose blast shows.
    std::vector<Bomb*> activeBombs;
    std::vector<Bomb*> explodingBombs;
    int32_t activeBombCount = 0;

  private:
    LevelState& level;
    const GameProgress& progress;
    BlastOutcomes& outcomes;
};
