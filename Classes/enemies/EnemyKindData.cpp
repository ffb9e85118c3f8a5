/*
 * Holds the constant table of enemy kinds and builds picture names from it. A kind's row gives a
 * name stem and a look; the look selects a row of name ends, and firstFrame and walkFrames join
 * stem, end and ".png". Both tables are indexed by enum value, so their row order must follow the
 * enums.
 */
#include "enemies/EnemyKindData.h"

namespace {

constexpr float kWalkDelay = 0.2f;
constexpr float kCoinWalkDelay = 0.1f;
constexpr float kKeep = EnemyKindData::kKeepChaseRadius;
// Sized for the spin's five pictures; shorter walks leave null entries at the end.
constexpr int kMaxWalkFrames = 5;

using Walk = EnemyWalk;
using Start = EnemyStart;
using Look = EnemyLook;

// Indexed by enemyType.
const EnemyKindData kKinds[] = {
    {100, 60, kKeep, false, "zindle", Look::shuffling, kWalkDelay, "zindleEx1.png", Walk::wander, 34,
     Start::anyDirection},
    {200, 70, 68, false, "skivo", Look::striding, kWalkDelay, "skivoEx.png", Walk::chase, 136,
     Start::anyDirection},
    {400, 80, kKeep, false, "mulpo", Look::striding, kWalkDelay, "mulpoEx.png", Walk::wander, 34,
     Start::sideways},
    {800, 90, 68, false, "ruzzet", Look::striding, kWalkDelay, "ruzzetEx.png", Walk::chase, 34,
     Start::anyDirection},
    {1000, 50, 102, true, "wispen", Look::floating, kWalkDelay, "wispenEx.png", Walk::chase, 34,
     Start::anyDirection},
    {2000, 75, 102, true, "fendle", Look::floating, kWalkDelay, "fendleEx.png", Walk::chase, 34,
     Start::anyDirection},
    {4000, 105, 136, false, "pass", Look::striding, kWalkDelay, "passEx.png", Walk::chase, 34,
     Start::anyDirection},
    {8000, 120, 340, true, "purpleCoin", Look::spinning, kCoinWalkDelay, "purpleCoinEx.png", Walk::chase, 34,
     Start::anyDirection},
};

// A look's pictures as the ends of the kind's frame names: the first picture, then the walk in each
// direction (right, up, left, down); unused entries are null.
struct LookFrames {
    const char* first;
    // The first index is the moveDirection value itself.
    const char* walk[4][kMaxWalkFrames];
};

// Indexed by EnemyLook.
const LookFrames kLooks[] = {
    {"Left1", {{"Right2", "Right3"}, {"Left3", "Right1"}, {"Left1", "Left2"}, {"Right1", "Left3"}}},
    {"Left1",
     {{"Right1", "Right2", "Right3"}, {"Left3", "Right1"}, {"Left1", "Left2", "Left3"}, {"Right1", "Left3"}}},
    {"Left1",
     {{"Right1", "Right2", "Right3"}, {"Left2", "Right2"}, {"Left1", "Left2", "Left3"}, {"Right2", "Left2"}}},
    {"1",
     {{"1", "2", "3", "4", "5"},
      {"1", "2", "3", "4", "5"},
      {"1", "2", "3", "4", "5"},
      {"1", "2", "3", "4", "5"}}},
};

}  // namespace

// The row lives in a static table, so callers don't own it and it stays valid.
const EnemyKindData* EnemyKindData::of(int kind) {
    if (kind < 0 || kind >= static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]))) return nullptr;
    return &kKinds[kind];
}

// Kind 0 joins "zindle", "Left1" and ".png" into "zindleLeft1.png".
std::string EnemyKindData::firstFrame() const {
    return std::string(frameStem) + kLooks[static_cast<int>(look)].first + ".png";
}

// A value outside the four directions gives an empty list instead of reading past the table. For
// "skivo" going up the result is "skivoLeft3.png", "skivoRight1.png".
std::vector<std::string> EnemyKindData::walkFrames(moveDirection dir) const {
    std::vector<std::string> names;
    if (dir < moveRight || dir > moveDown) return names;
    for (const char* end : kLooks[static_cast<int>(look)].walk[dir]) {
        if (end) names.push_back(std::string(frameStem) + end + ".png");
    }
    return names;
}
