// Any bytes as the desktop leaderboard's file: it loads as a leaderboard or as an empty one, a submission
// raises each best only when higher, and what it writes loads back the same.
#include <string>

#include "FuzzWorld.h"
#include "platform/host/LocalLeaderboard.h"

namespace {

std::string boardPath;

std::string today() {
    return "2026-12-25";
}

bool sameEntry(const LocalLeaderboard::Entry& a, const LocalLeaderboard::Entry& b) {
    return a.value == b.value && a.date == b.date;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    boardPath = torvek::fuzz::makeTempDir() + "/" + LocalLeaderboard::kFileName;
    torvek::fuzz::quietDataFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (!torvek::fuzz::writeBytes(boardPath, data, size)) return 0;
    LocalLeaderboard board(boardPath, today);
    const LocalLeaderboard::Entry before = board.bestScore();
    require(board.submit("1200", "7"), "the leaderboard could not be written");
    const int best = board.bestScore().value;
    require(best >= 1200 || (!before.date.empty() && before.value > 1200), "a higher score was not kept");
    require(before.date.empty() || best >= before.value, "a best score went down");

    const LocalLeaderboard reloaded(boardPath, today);
    require(sameEntry(reloaded.bestScore(), board.bestScore()) &&
                sameEntry(reloaded.bestLevel(), board.bestLevel()),
            "the leaderboard read back differs from what was written");
    return 0;
}
