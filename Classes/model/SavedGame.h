#pragma once

#include <string>

#include "model/GameProgress.h"

namespace engine {
class Settings;
}

// The saved game: three entries of the settings store (the flag, the level, the last level whose power-up
// was taken) and the saved-game file with the rest of the progress. A save writes the file first, then the
// store; the file also holds its own copy of the two levels, so a save cut short between the two writes
// still loads as one save: the file's copy wins (it is written first, so it is never older than the store's).
class SavedGame {
  public:
    // A saved game can be continued.
    static bool exists();
    // The level the next game opens on: the saved one, or 1 without a saved game.
    static int levelToPlay();
    // Writes the progress to the file, then the store, and marks the game as saved. When the file cannot be
    // written, the store's file is not moved ahead of it, the failure is told on stderr and on screen, and
    // the run goes on from this save in memory. False when the file could not be written.
    static bool save(const GameProgress& progress);
    // Reads the progress back (a save of this run that could not be written comes first); missing or
    // damaged entries fall back to the new-game values, and values outside what the game produces are
    // brought into range.
    static void load(GameProgress& progress);
    // The progress the store and the file at `path` hold, as load() reads it. A damaged file is kept aside
    // as "<file>.damaged" and told on stderr, then read as missing.
    static GameProgress read(const engine::Settings& store, const std::string& path);
    // The progress of a new game: level 1, two spare lives, one bomb of arm length 1, no powers.
    static void reset(GameProgress& progress);
    // Forgets the saved game: no saved game, level 1, no power-up taken.
    static void forget();
    // Only clears the flag: the next start is a new game.
    static void clearFlag();
    // When the store's copy of the levels disagrees with the file's (a save cut short), the store takes the
    // file's; when the store was damaged, the saved game is taken up again from the file alone (and said so
    // on screen). Run once at start, before anything reads the store.
    static void repairStore();
    // The file's full path in the data directory ("" without one).
    static std::string filePath();
};
