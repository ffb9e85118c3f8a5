#pragma once

#include <string>
#include <vector>

#include "model/GameTypes.h"

// How a kind walks: wandering that prefers to go on and turns at crossings, wandering that chooses uniformly
// among the open ways at every decision, or chasing the player along a shortest path when near.
enum class EnemyWalk { wander, wanderUniformly, chase };
// The first direction of a kind: any of the four (a draw % 4), or left or right (a draw % 2).
enum class EnemyStart { anyDirection, sideways };
// Which of its pictures a kind's walk shows in each direction: two steps a way, three steps sideways, three
// steps sideways floating up and down, or one spin the same way in every direction.
enum class EnemyLook { shuffling, striding, floating, spinning };

// What differs between the enemy kinds: their constants, how they walk and the frames of their animations.
// A new kind is one more row of the table (and one more enemyType).
struct EnemyKindData {
    // Marks a chase radius that the kind leaves as it was.
    static constexpr float kKeepChaseRadius = -1.0f;

    int point;
    float speed;
    float chaseRadius;
    // Walks through bricks (holds the bricks' pass-through code).
    bool throughBrick;
    // The start of the names of the kind's pictures ("zindle": "zindleLeft1.png" and so on).
    const char* frameStem;
    EnemyLook look;
    float walkFrameDelay;
    // Shown three times before the dying frames every kind shares.
    const char* dyingFrame;
    EnemyWalk behaviour;
    // Points walked between two wandering decisions.
    float turnDistance;
    EnemyStart start;

    // The picture the kind is made with.
    std::string firstFrame() const;
    // The walk's pictures in a direction (moveRight, moveUp, moveLeft or moveDown), in order.
    std::vector<std::string> walkFrames(moveDirection dir) const;

    // The row of a kind, or null for a value outside the eight kinds.
    static const EnemyKindData* of(int kind);
};
