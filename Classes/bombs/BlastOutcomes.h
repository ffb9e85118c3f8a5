#pragma once

#include "engine/math/Vec2.h"

// What the bombs' blasts and the power-up bring about beyond the board: the level that owns them answers.
class BlastOutcomes {
  public:
    virtual ~BlastOutcomes() = default;

    // A blast reached the player.
    virtual void handlePlayerDie() = 0;
    // Points for a killed enemy or the picked-up power-up.
    virtual void updateScore(int points) = 0;
    // A blast reached the uncovered door: three enemies come out of it soon (one wave however many blasts).
    virtual void scheduleDoorWave() = 0;
    // The remote power was picked up: the detonation button shows.
    virtual void showDetonateButton() = 0;
    // The speed power was picked up.
    virtual void updatePlayerSpeed() = 0;
    // A power-up of the kind was picked up where the player stands (board coordinates); the level may tell
    // the player what it was.
    virtual void powerUpTaken(int kind, const engine::Vec2& where) {
        (void)kind;
        (void)where;
    }
};
