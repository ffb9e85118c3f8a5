#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

// The command line of the desktop game.
struct DesktopOptions {
    // A touch that goes down and up at a design point (origin bottom left) before the given frame is run.
    struct Tap {
        float x = 0;
        float y = 0;
        long frame = 0;
    };

    // A key pressed and let go before the given frame is run.
    struct Key {
        engine::KeyCode code = engine::KeyCode::Unknown;
        long frame = 0;
    };

    std::string dataDir;      // "" = the user's data directory
    std::string resourceDir;  // "" = found from the executable's folder
    bool headless = false;    // no window, no sound: draw into a surface
    bool noDraw = false;      // headless: step the frames without drawing them (a screenshot still draws)
    long frames = -1;         // stop after this many frames (-1: run until closed; headless default 1)
    std::string screenshot;   // write the last frame drawn to this PNG when the run ends
    std::optional<unsigned> seed;  // fixed random seed (tests)
    std::vector<Tap> taps;         // scripted taps, in the order given
    std::string record;            // write the replay here ("" = last.replay in the data directory)
    std::string replay;            // play this replay back instead of playing
    std::string scores;            // the scores service finished games go to ("" = the build's, if any)
    std::string scoresName;        // the name they go under ("" = the login's)
    long long watch = 0;           // download this run of the scores service and play it back (0 = none)
    std::vector<Key> keys;         // scripted keys, in the order given
    // The difficulty report: the autoplayer plays `levels` on `seeds` and writes `report`.
    bool autoplay = false;
    struct Range {
        long first = 1;
        long last = 1;
    };
    Range levels{1, 100};
    Range seeds{1, 20};
    std::string report;
    bool untilCleared = false;  // a level's seeds stop at its first clear; a level none clears fails the run
    bool help = false;
    bool version = false;

    // Parses the arguments after the program name. On a bad argument returns false and says why in `error`.
    static bool parse(const std::vector<std::string>& args, DesktopOptions& out, std::string& error);
    // The text `--help` prints.
    static std::string usage(const std::string& program);
    // The line `--version` prints: "torvek 1.2.3".
    static std::string versionLine();
};
