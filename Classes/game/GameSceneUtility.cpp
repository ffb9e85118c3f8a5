/*
 * Hides a level's power-up under a brick and applies its effect when the player reaches it. The
 * placed node stays invisible, and a pick-up counts only once it is visible and its box contains
 * the player's position. Effects go into the scene's progress fields, and isUtilityEaten then
 * blocks a second pick-up.
 */
#include <cstdlib>

#include "bombs/PlayerUtility.h"
#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "game/GameScene.h"
#include "game/GameUtility.h"
#include "game/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

constexpr int kSearchColumns = 24;
constexpr int kSearchRows = 12;
// Random draws before the hiding place is taken by scanning the board, so a level short of bricks ends.
constexpr int kMaxHidingDraws = 5000;
constexpr float kUtilityZ = 1.0f;
constexpr int kMaxBlastLength = 15;
constexpr int kMaxUsableBombs = 10;
constexpr int kPickUpPoints = 1000;

}  // namespace

void GameScene::initUility(int type) {
    // A level no higher than the last finished one gets no power-up: with utilityLevelFinished at
    // 5, level 5 gets none and level 6 does.
    if (utilityLevelFinished >= gameLevel) return;
    if (type < utilityBombStretch || type > utilityNonExploded) return;
    engine::RefPtr<PlayerUtility> utility = PlayerUtility::create(static_cast<utilityType>(type));
    if (!utility) return;
    utility->setVisible(false);

    // Only a brick can hide the power-up, and not the one at the door's position, so the two never
    // share a cell.
    auto suits = [this](int i, int j) {
        Titles* tile = board[i][j];
        if (!tile || tile->getTitlesType() != titleBrick) return false;
        return !door || door->getPosition() != tile->getPosition();
    };
    int column = -1;
    int row = -1;
    for (int draw = 0; draw < kMaxHidingDraws && column < 0; ++draw) {
        // Draws cover columns 0 to 23 and rows 0 to 11; column 24 and row 12 can be chosen only by
        // the scan below.
        const int i = rand() % kSearchColumns;
        const int j = rand() % kSearchRows;
        if (suits(i, j)) column = i, row = j;
    }
    for (int i = 0; i < kBoardColumns && column < 0; ++i)
        for (int j = 0; j < kBoardRows && column < 0; ++j)
            if (suits(i, j)) column = i, row = j;
    // With no suitable brick the level has no power-up: playerUtility stays as it was and the
    // local reference drops the new node.
    if (column < 0) return;

    playerUtility = utility.get();
    playerUtility->setPosition(gameUtility->getCellCentre(column, row));
    addElement(playerUtility);
    playerUtility->setGlobalZOrder(kUtilityZ);
}

void GameScene::eatUtility() {
    if (!playerUtility || !playerUtility->isVisible() || isUtilityEaten || !player) return;
    if (!playerUtility->getBoundingBox().containsPoint(player->getPosition())) return;

    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("stage-main-theme-find-the-door.wav", true);

    switch (playerUtility->getUtilityType()) {
        case utilityBombStretch:
            // At the cap the length stays at 15, but the pick-up is still used up and scored.
            if (bombExplodingLength < kMaxBlastLength) bombExplodingLength += 1;
            break;
        case utilityAddBomb:
            if (usableBombNumber < kMaxUsableBombs) usableBombNumber += 1;
            break;
        case utilityRemoteBomb:
            isControlBomb = true;
            if (bombControlButton) bombControlButton->setVisible(true);
            break;
        case utilitySpeed:
            isPlayerSpeedUp = true;
            updatePlayerSpeed();
            break;
        case utilityBombThrough:
            isThroughBomb = true;
            break;
        case utilityWallThrough:
            isThroughWall = true;
            break;
        // This kind changes no ability; it gives only the points added below.
        case utilityQuestionMark:
            break;
        case utilityNonExploded:
            isNonExploding = true;
            break;
    }
    finishEateUtility();
    isUtilityEaten = true;
    updateScore(kPickUpPoints);
}

// Needs a non-null playerUtility, which eatUtility checks first. The node is moved off the board
// but the pointer stays set.
void GameScene::finishEateUtility() {
    playerUtility->setVisible(false);
    playerUtility->setPosition(kParkedCoord, kParkedCoord);
}
