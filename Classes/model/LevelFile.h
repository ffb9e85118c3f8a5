#pragma once

#include <cstdint>

// What a level file asks for: how many bricks, which power-up, and how many enemies of each of the seven
// kinds a level starts with.
struct LevelFile {
    static constexpr int kEnemyKinds = 7;

    int32_t maxBrickQuantity = 0;
    int32_t levelUtilityType = 0;
    int32_t enemyQuantity[kEnemyKinds] = {};

    // Reads "GameLevel/GameLevel<level>.plist"; a missing file or entry reads as 0.
    static LevelFile read(int level);
};
