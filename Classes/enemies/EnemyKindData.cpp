#include "enemies/EnemyKindData.h"

namespace {

constexpr float kWalkDelay = 0.2f;
constexpr float kCoinWalkDelay = 0.1f;
constexpr float kKeep = EnemyKindData::kKeepChaseRadius;

// Indexed by enemyType. Walk columns: right, up, left, down.
const EnemyKindData kKinds[] = {
    {100, 60, kKeep, false, "zindleLeft1.png",
     {{"zindleRight2.png", "zindleRight3.png"},
      {"zindleLeft3.png", "zindleRight1.png"},
      {"zindleLeft1.png", "zindleLeft2.png"},
      {"zindleRight1.png", "zindleLeft3.png"}},
     kWalkDelay, "zindleEx1.png"},
    {200, 70, 68, false, "skivoLeft1.png",
     {{"skivoRight1.png", "skivoRight2.png", "skivoRight3.png"},
      {"skivoLeft3.png", "skivoRight1.png"},
      {"skivoLeft1.png", "skivoLeft2.png", "skivoLeft3.png"},
      {"skivoRight1.png", "skivoLeft3.png"}},
     kWalkDelay, "skivoEx.png"},
    {400, 80, kKeep, false, "mulpoLeft1.png",
     {{"mulpoRight1.png", "mulpoRight2.png", "mulpoRight3.png"},
      {"mulpoLeft3.png", "mulpoRight1.png"},
      {"mulpoLeft1.png", "mulpoLeft2.png", "mulpoLeft3.png"},
      {"mulpoRight1.png", "mulpoLeft3.png"}},
     kWalkDelay, "mulpoEx.png"},
    {800, 90, 68, false, "ruzzetLeft1.png",
     {{"ruzzetRight1.png", "ruzzetRight2.png", "ruzzetRight3.png"},
      {"ruzzetLeft3.png", "ruzzetRight1.png"},
      {"ruzzetLeft1.png", "ruzzetLeft2.png", "ruzzetLeft3.png"},
      {"ruzzetRight1.png", "ruzzetLeft3.png"}},
     kWalkDelay, "ruzzetEx.png"},
    {1000, 50, 102, true, "wispenLeft1.png",
     {{"wispenRight1.png", "wispenRight2.png", "wispenRight3.png"},
      {"wispenLeft2.png", "wispenRight2.png"},
      {"wispenLeft1.png", "wispenLeft2.png", "wispenLeft3.png"},
      {"wispenRight2.png", "wispenLeft2.png"}},
     kWalkDelay, "wispenEx.png"},
    {2000, 75, 102, true, "fendleLeft1.png",
     {{"fendleRight1.png", "fendleRight2.png", "fendleRight3.png"},
      {"fendleLeft2.png", "fendleRight2.png"},
      {"fendleLeft1.png", "fendleLeft2.png", "fendleLeft3.png"},
      {"fendleRight2.png", "fendleLeft2.png"}},
     kWalkDelay, "fendleEx.png"},
    {4000, 105, 136, false, "passLeft1.png",
     {{"passRight1.png", "passRight2.png", "passRight3.png"},
      {"passLeft3.png", "passRight1.png"},
      {"passLeft1.png", "passLeft2.png", "passLeft3.png"},
      {"passRight1.png", "passLeft3.png"}},
     kWalkDelay, "passEx.png"},
    {8000, 120, 340, true, "purpleCoin1.png",
     {{"purpleCoin1.png", "purpleCoin2.png", "purpleCoin3.png", "purpleCoin4.png", "purpleCoin5.png"},
      {"purpleCoin1.png", "purpleCoin2.png", "purpleCoin3.png", "purpleCoin4.png", "purpleCoin5.png"},
      {"purpleCoin1.png", "purpleCoin2.png", "purpleCoin3.png", "purpleCoin4.png", "purpleCoin5.png"},
      {"purpleCoin1.png", "purpleCoin2.png", "purpleCoin3.png", "purpleCoin4.png", "purpleCoin5.png"}},
     kCoinWalkDelay, "purpleCoinEx.png"},
};

}  // namespace

const EnemyKindData* EnemyKindData::of(int kind) {
    if (kind < 0 || kind >= static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]))) return nullptr;
    return &kKinds[kind];
}
