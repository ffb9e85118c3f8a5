/*
 * Hides one power-up under a brick at level start and applies its effect when the player reaches
 * it. initUility picks the cell and leaves the node invisible; eatUtility does nothing until the
 * node has been made visible. A pick-up changes the shared progress, then goes through outcomes
 * for whatever must react at once, such as the score or the player's speed. isUtilityEaten lets
 * each PowerUps object grant only one pick-up.
 */
#include "bombs/PowerUps.h"

#include <cstdlib>

#include "bombs/BlastOutcomes.h"
#include "bombs/PlayerUtility.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "model/GameProgress.h"
#include "model/GameRandom.h"
#include "model/GameUtility.h"
#include "model/LevelState.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

// These bound the random draws only: columns 0 to 23 and rows 0 to 11. The fallback scan uses the
// full board limits.
constexpr int kSearchColumns = 24;
constexpr int kSearchRows = 12;
// Random draws before the hiding place is taken by scanning the board, so a level short of bricks ends.
constexpr int kMaxHidingDraws = 5000;
constexpr float kUtilityZ = 1.0f;
constexpr int kMaxBlastLength = PowerUps::kMaxBlastLength;
constexpr int kMaxUsableBombs = PowerUps::kMaxUsableBombs;
constexpr int kPickUpPoints = 1000;

}  // namespace

void PowerUps::initUility(int type) {
    // With utilityLevelFinished at 5, level 5 gets no power-up and level 6 does.
    if (progress.utilityLevelFinished >= progress.gameLevel) return;
    // The range is checked before the cast, so only values between the first and last kind become
    // a utilityType.
    if (type < utilityBombStretch || type > utilityNonExploded) return;
    engine::RefPtr<PlayerUtility> utility = PlayerUtility::create(static_cast<utilityType>(type));
    if (!utility) return;
    utility->setVisible(false);

    // A cell suits when it holds a brick that does not share the door's position, so the door has
    // to be placed before this runs to be avoided.
    auto suits = [this](int i, int j) {
        Titles* tile = level.board[i][j];
        if (!tile || tile->getTitlesType() != titleBrick) return false;
        return !level.door || level.door->getPosition() != tile->getPosition();
    };
    int column = -1;
    int row = -1;
    // A column of -1 means nothing found yet, which also ends both searches as soon as a cell
    // suits.
    for (int draw = 0; draw < kMaxHidingDraws && column < 0; ++draw) {
        const int i = GameRandom::next() % kSearchColumns;
        const int j = GameRandom::next() % kSearchRows;
        if (suits(i, j)) column = i, row = j;
    }
    // Takes the first suitable cell, lowest column first and then lowest row.
    for (int i = 0; i < kBoardColumns && column < 0; ++i)
        for (int j = 0; j < kBoardRows && column < 0; ++j)
            if (suits(i, j)) column = i, row = j;
    if (column < 0) return;

    level.playerUtility = utility.get();
    level.playerUtility->setPosition(level.gameUtility->getCellCentre(column, row));
    if (level.boardLayer) level.boardLayer->addChild(level.playerUtility);
    level.playerUtility->setGlobalZOrder(kUtilityZ);
}

void PowerUps::eatUtility() {
    if (!level.playerUtility || !level.playerUtility->isVisible() || isUtilityEaten || !level.player) return;
    // The test uses the player's position point, so merely overlapping the picture's edge does not
    // count.
    if (!level.playerUtility->getBoundingBox().containsPoint(level.player->getPosition())) return;

    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("stage-main-theme-find-the-door.wav", true);

    switch (level.playerUtility->getUtilityType()) {
        case utilityBombStretch:
            // A length of 14 rises to 15 and then stays there; a pick-up at the limit still earns
            // the points.
            if (progress.bombExplodingLength < kMaxBlastLength) progress.bombExplodingLength += 1;
            break;
        case utilityAddBomb:
            if (progress.usableBombNumber < kMaxUsableBombs) progress.usableBombNumber += 1;
            break;
        case utilityRemoteBomb:
            progress.isControlBomb = true;
            outcomes.showDetonateButton();
            break;
        case utilitySpeed:
            progress.isPlayerSpeedUp = true;
            outcomes.updatePlayerSpeed();
            break;
        case utilityBombThrough:
            progress.isThroughBomb = true;
            break;
        case utilityWallThrough:
            progress.isThroughWall = true;
            break;
        // Grants no power, but the tune, the points and the removal still follow.
        case utilityQuestionMark:
            break;
        case utilityNonExploded:
            progress.isNonExploding = true;
            break;
    }
    finishEateUtility();
    isUtilityEaten = true;
    outcomes.updateScore(kPickUpPoints);
    // The player's position is passed because the power-up itself has already been moved to the
    // parking spot.
    outcomes.powerUpTaken(level.playerUtility->getUtilityType(), level.player->getPosition());
}

void PowerUps::finishEateUtility() {
    level.playerUtility->setVisible(false);
    level.playerUtility->setPosition(kParkedCoord, kParkedCoord);
}
