#pragma once

#include <string>

namespace torvek::test {

// Games recorded once per test program by the real game (torvek --headless --record): a new game whose
// player dies by his own bomb and whose window is then closed, and the run of the program after it that
// continues the saved game.
struct RecordedGames {
    std::string firstPart;
    std::string secondPart;
};
const RecordedGames& recordedGames();

// A committed regression replay from tests/replays/.
std::string committedReplay(const std::string& name);

// The score and level in the last state summary of a replay that shows a level: what the recording game
// itself reached.
void recordedEnding(const std::string& replay, int& score, int& level);

// `text` with the first occurrence of `from` replaced by `to` (the test fails when there is none).
std::string edited(const std::string& text, const std::string& from, const std::string& to);

}  // namespace torvek::test
