#pragma once

#include <cstdint>
#include <string>

class AppServices;

// The difficulty report: the autoplayer plays levels on seeds, drawing nothing, each attempt from the
// progress a player carries to the level (autoplay::carriedProgress) with no spare life, and stopped when the
// level is cleared, the player dies or the countdown ends. Runs on an engine the desktop host has started.
class AutoplayReport {
  public:
    struct Range {
        long first = 1;
        long last = 1;
    };
    struct Attempt {
        int level = 0;
        uint32_t seed = 0;
        // "cleared", "died" or "timeout".
        const char* outcome = "";
        double seconds = 0;
        // The enemy kind that caught the player, "own-bomb" or "time"; empty for a cleared level.
        std::string cause;
    };

    // One attempt, played to its end on the running engine.
    static Attempt play(AppServices& services, int level, uint32_t seed);
    // Plays every level of `levels` on every seed of `seeds` and writes one line an attempt to `path`
    // ("level,seed,outcome,seconds,cause"). With `untilCleared` a level's seeds stop at its first clear, and
    // the levels no seed cleared are named on stderr. Exit code: 0; 1 when the file cannot be written; 4 when
    // `untilCleared` found a level no seed cleared.
    static int run(AppServices& services, Range levels, Range seeds, bool untilCleared,
                   const std::string& path);

    static constexpr int kExitUnwon = 4;
};
