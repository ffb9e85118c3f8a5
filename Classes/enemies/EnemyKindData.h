#pragma once

#include "game/GameTypes.h"

// What differs between the enemy kinds: their constants and the frames of their animations.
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

    // The row of a kind, or null for a value outside the eight kinds.
    static const EnemyKindData* of(int kind);
};
