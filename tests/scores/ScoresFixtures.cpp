/*
 * Supplies replay texts to the score tests, either recorded by running the game binary or read
 * from the source tree, with helpers that read the final score from such a text or alter it. The
 * two recordings are made once, in order and on one data folder, because the second continues the
 * game the first saved there.
 */
#include "ScoresFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/TempDir.h"

namespace torvek::test {

namespace {

std::string record(const std::string& dataDir, const std::string& path, const std::string& script) {
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TORVEK_BINARY +
                                " --headless --no-draw --seed 1 --data-dir " + dataDir + " --record " + path +
                                " " + script + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return TempDir::read(path);
}

}  // namespace

const RecordedGames& recordedGames() {
    // The static runs the lambda on the first call alone. The folder is gone when the lambda
    // returns, so the texts themselves are kept, not their paths.
    static const RecordedGames games = [] {
        TempDir dir;
        RecordedGames g;
        // New Game, a bomb laid where the player stands, the death, then the window closed.
        g.firstPart = record(dir.path("data"), dir.path("first.replay"),
                             "--tap 400,200@30 --key space@300 --frames 900");
        // The next run of the program: Continue, and a few seconds of the level again.
        g.secondPart = record(dir.path("data"), dir.path("second.replay"), "--tap 400,120@30 --frames 600");
        return g;
    }();
    return games;
}

std::string committedReplay(const std::string& name) {
    return TempDir::read(std::string(TORVEK_SOURCE_DIR) + "/tests/replays/" + name + ".replay");
}

void recordedEnding(const std::string& replay, int& score, int& level) {
    std::istringstream in(replay);
    std::string line;
    score = level = -1;
    while (std::getline(in, line)) {
        if (line.rfind("H ", 0) != 0) continue;
        const size_t s = line.find(" score="), l = line.find(" level=");
        // A summary without both fields leaves the earlier values standing, so the last complete
        // one wins; with none at all both stay -1.
        if (s == std::string::npos || l == std::string::npos) continue;
        // Both keys are 7 characters long, so " score=100 " is read from the 1, and atoi stops at
        // the space.
        score = std::atoi(line.c_str() + s + 7);
        level = std::atoi(line.c_str() + l + 7);
    }
}

std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" to edit";
    // EXPECT_NE records the failure but does not leave the function, and npos must not reach the
    // arithmetic below.
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

}  // namespace torvek::test
