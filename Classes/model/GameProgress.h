#pragma once

#include <cstdint>

// The player's progress: what carries from one level to the next and goes into the saved game. Owned by the
// game scene; the player's movement reads the walking powers, the bombs read the bomb powers, the power-up
// raises them and the outcomes and the saved game read and write it all.
struct GameProgress {
    int32_t gameLevel = 1;
    int32_t utilityLevelFinished = 0;
    int32_t gameScore = 0;
    int32_t countLife = 2;
    int32_t usableBombNumber = 1;
    int32_t bombExplodingLength = 1;
    bool isPlayerSpeedUp = false;
    bool isThroughWall = false;
    bool isThroughBomb = false;
    bool isControlBomb = false;
    bool isNonExploding = false;
};
