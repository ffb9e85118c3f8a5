#pragma once

#include "engine/replay/StateDigest.h"

// The game's side of a replay check: a digest of the level being played (level, score, lives, time, the
// player's position, power-ups, bombs, enemies and the board). Reads the running game scene only.
class GameStateDigest {
  public:
    // Fills `out` and returns true while a game scene is on screen; false (and `out` empty) otherwise.
    // Allocates nothing.
    static bool fill(engine::StateDigest& out);
};
