#pragma once

#include "game/GameProgress.h"

// The saved game: three entries of the settings store (the flag, the level, the last level whose power-up
// was taken) and the saved-game file with the rest of the progress.
class SavedGame {
  public:
    // A saved game can be continued.
    static bool exists();
    // The level the next game opens on: the saved one, or 1 without a saved game.
    static int levelToPlay();
    // Writes the progress to the file and the store, and marks the game as saved.
    static void save(const GameProgress& progress);
    // Reads the progress back; missing or damaged entries fall back to the new-game values, and values
    // outside what the game produces are brought into range.
    static void load(GameProgress& progress);
    // The progress of a new game: level 1, two spare lives, one bomb of arm length 1, no powers.
    static void reset(GameProgress& progress);
    // Forgets the saved game: no saved game, level 1, no power-up taken.
    static void forget();
    // Only clears the flag: the next start is a new game.
    static void clearFlag();
};
