#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "model/GameTypes.h"

class BaseEnemy;
class Titles;
struct LevelState;

// The enemies of the running level: the starting ones of the level file, the waves out of a blasted door and
// at the end of the countdown, where they appear, their per-frame steps and their contact with the player.
// They live in the level's enemy list and on its board layer.
class LevelEnemies {
  public:
    explicit LevelEnemies(LevelState& level) : level(level) {}

    // The level file's enemies of the seven starting kinds.
    void initTotalEnemy(const int32_t (&quantities)[7]);
    // `count` enemies of the kind (at most 64) at random spawn points.
    void initSpecifiedEnemy(enemyType kind, int count);
    // A random ground cell at least four cells from the player's starting cell, else the first far enough
    // ground cell in scan order, else none: (kParkedCoord, kParkedCoord).
    engine::Vec2 getPosForEnemy();
    // The time-out wave: six of the fastest kind.
    void handleTimeOver();
    // The door wave: three of the first kind on the door.
    void explodeDoorResult(float dt);
    void addMoreEnemy(BaseEnemy* enemy);
    // One frame of every enemy in list order; `player` is what chasers chase.
    void enemyMove(float dt, Titles* (*board)[kBoardRows], const engine::Node* player);
    // An enemy touches the player's square.
    bool touchesPlayer(const engine::Rect& playerRect) const;

  private:
    // Starts a new enemy at `at` on the board layer and adds it to the level's list.
    void enterBoard(BaseEnemy* enemy, const engine::Vec2& at);

    LevelState& level;
};
