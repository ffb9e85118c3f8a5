#pragma once

#include <cstdint>

// The game's one random generator. It draws the same numbers as the C library's rand() after srand() with
// the same seed (the GNU C library's additive generator), but its state is the game's own: nothing else in
// the process (audio, image or network libraries, on any thread) can take or reseed its numbers, so a
// seeded level always plays the same.
class GameRandom {
  public:
    static constexpr int kMax = 2147483647;

    // Starts the sequence of `seed` (0 counts as 1).
    static void seed(uint32_t seed);
    // The next number, 0 to kMax.
    static int next();
};
