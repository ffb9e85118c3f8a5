#pragma once

#include "game/GameTypes.h"

// How a kind walks: wandering that prefers to go on and turns at crossings, wandering that chooses uniformly
// among the open ways at every decision, or chasing the player along a shortest path when near.
enum class EnemyWalk { wander, wanderUniformly, chase };
// The first direction of a kind: any of the four (a draw % 4), or left or right (a draw % 2).
enum class EnemyStart { anyDirection, sideways };

// What differs between the enemy kinds: their constants, how they walk and the frames of their animations.
// A new kind is one more row of the table (and one more enemyType).
struct EnemyKindData {
    // Marks a chase radius that the kind leaves as it was.
    static constexpr float kKeepChaseRadius = -1.0f;
    static constexpr int kMaxWalkFrames = 5;

    int point;
    float speed;
    float chaseRadius;
    // Walks through bricks (holds the bricks' pass-through code).
    bool throughBrick;
    const char* firstFrame;
    // Walk frames per direction, indexed by moveDirection (right, up, left, down); unused entries are null.
    const char* walkFrames[4][kMaxWalkFrames];
    float walkFrameDelay;
    // Shown three times before the dying frames every kind shares.
    const char* dyingFrame;
    EnemyWalk behaviour;
    // Points walked between two wandering decisions.
    float turnDistance;
    EnemyStart start;

    // The row of a kind, or null for a value outside the eight kinds.
    static const EnemyKindData* of(int kind);
};
