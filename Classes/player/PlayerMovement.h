#pragma once

#include <vector>

#include "engine/math/Vec2.h"
#include "model/GameTypes.h"

class Titles;
struct GameProgress;
struct LevelState;

// How the player moves on the level's board: the direction the controls command, walking along the grid
// lines, stopping at rocks, bricks and bombs, and sliding round the corner of an obstacle onto the next lane.
class PlayerMovement {
  public:
    PlayerMovement(LevelState& level, const GameProgress& progress) : level(level), progress(progress) {
        collidedTiles.reserve(3);
    }

    // A control's angle: forced angles always steer, others only when they differ by a whole degree.
    void receiveJoystickCommand(float angle, bool force);
    // Sets the walking direction of the angle's quarter and lets the player walk.
    void setPlayerDirection(float angle);
    // Freezes the player's walk.
    void pausePlayerMove();

    // One frame of walking in the commanded direction; a long frame is walked in steps of at most 16 points.
    void moveTorvekManPlayer(float dt);
    void playerMoveRight(float dt) { moveOneStep(moveRight, dt); }
    void playerMoveUp(float dt) { moveOneStep(moveUp, dt); }
    void playerMoveLeft(float dt) { moveOneStep(moveLeft, dt); }
    void playerMoveDown(float dt) { moveOneStep(moveDown, dt); }
    // The tiles ahead that block a move in `dir` (recorded in collidedTiles).
    bool isTorvekPlayerCollidedTitle(moveDirection dir);
    // A bomb lies in the next cell ahead within a cell's length (recorded in collidedBombIndex).
    bool isTorvekPlayerCollidedBomb(moveDirection dir);
    // Puts the player on its cell's centre along the axis of motion.
    void correctTorvekPlayerPos(bool isHorizontal);
    // Speed 115 with the speed power, else 100.
    void updatePlayerSpeed();

    moveDirection playerDirection = moveNone;
    float joystickAngle = 0;
    engine::Vec2 playerPos;
    std::vector<Titles*> collidedTiles;
    engine::Vec2 collidedBombIndex;

  private:
    // One step of movement in `dir` (one of the four walking directions).
    void moveOneStep(moveDirection dir, float dt);

    LevelState& level;
    const GameProgress& progress;
};
