/*
 * Builds the starting progress for a level by replaying the power-up type stored in each earlier
 * level's file.
 */
#include "autoplay/CarriedProgress.h"

#include <algorithm>

#include "bombs/PowerUps.h"
#include "model/GameTypes.h"
#include "model/LevelFile.h"

namespace autoplay {

GameProgress carriedProgress(int level) {
    GameProgress p;
    p.gameLevel = level;
    p.utilityLevelFinished = level - 1;
    p.countLife = 0;
    // Level 1 reads no file and keeps the defaults; level 4 reads levels 1 to 3, where two blast
    // power-ups add 2 to the length unless the limit comes first.
    for (int earlier = 1; earlier < level; ++earlier) {
        switch (LevelFile::read(earlier).levelUtilityType) {
            case utilityBombStretch:
                p.bombExplodingLength = std::min(p.bombExplodingLength + 1, PowerUps::kMaxBlastLength);
                break;
            case utilityAddBomb:
                p.usableBombNumber = std::min(p.usableBombNumber + 1, PowerUps::kMaxUsableBombs);
                break;
            case utilitySpeed:
                p.isPlayerSpeedUp = true;
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace autoplay
