#pragma once

#include <functional>

#include "engine/replay/StateDigest.h"

class TorvekApp;

// The game's side of a replay check: a digest of the stored settings and, while a level is being played,
// of its level, score, lives, time, the player's position, power-ups, bombs, enemies and the board. Reads
// the app's running level and the settings store only.
class GameStateDigest {
  public:
    // Fills `out` from `app` (always true). Allocates nothing.
    static bool fill(const TorvekApp& app, engine::StateDigest& out);
    // fill bound to `app`, which must outlive it.
    static std::function<bool(engine::StateDigest&)> of(const TorvekApp& app);
};
