#pragma once

#include <cstdint>

#include "model/GameTypes.h"

namespace autoplay {

constexpr int kMaxSeenEnemies = 48;
constexpr int kMaxSeenBombs = 16;
// A frame is 1/60 s; the planner counts time in frames.
constexpr int kFramesPerSecond = 60;
// A bomb's fuse and how long its blast shows.
constexpr int kFuseFrames = 192;
constexpr int kBlastFrames = 24;

// What a cell looks like from above: bricks show, a hidden door or power-up does not.
enum class Ground : uint8_t { open, brick, rock };

struct SeenEnemy {
    float x = 0, y = 0;
    // Points per second.
    float speed = 0;
    bool throughBricks = false;
    // Hunts the player down when near.
    bool chases = false;
    // The way it walks.
    moveDirection heading = moveNone;
};

struct SeenBomb {
    int column = 0, row = 0;
    // Frames until it bursts by itself; kWaiting for a bomb that waits for the detonator.
    int framesLeft = 0;
    // Its blast shows now.
    bool bursting = false;
    static constexpr int kWaiting = 1 << 20;
};

// The level as its player sees it at one frame, in plain values: the ground, the bombs it laid and when, the
// enemies where they walk, the door and the power-up once uncovered, and its own powers.
struct BoardView {
    Ground ground[kBoardColumns][kBoardRows] = {};
    float playerX = 0, playerY = 0;
    float playerSpeed = 100;
    int blastLength = 1;
    int bombsFree = 1;
    bool wallPass = false, bombPass = false, remote = false, blastProof = false;
    bool doorShown = false;
    int doorColumn = 0, doorRow = 0;
    bool powerUpShown = false;
    int powerUpColumn = 0, powerUpRow = 0;
    SeenEnemy enemies[kMaxSeenEnemies];
    int enemyCount = 0;
    SeenBomb bombs[kMaxSeenBombs];
    int bombCount = 0;
};

// What the player does this frame: the direction held (moveNone lets go), a bomb laid, the detonator pressed.
struct Command {
    moveDirection walk = moveNone;
    bool layBomb = false;
    bool detonate = false;
};

}  // namespace autoplay
