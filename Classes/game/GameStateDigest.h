#pragma once

#include "engine/replay/StateDigest.h"

// The game's side of a replay check: a digest of the stored settings and, while a level is being played,
// of its level, score, lives, time, the player's position, power-ups, bombs, enemies and the board. Reads
// the running game scene and the settings store only.
class GameStateDigest {
  public:
    // Fills `out` (always true). Allocates nothing.
    static bool fill(engine::StateDigest& out);
};
