/*
 * Decides how a level ends and what is stored for it. Completion and death both test
 * level.isPauseGame, which the first ending sets, so one attempt does not end both ways. A
 * recorded ending updates progress and the high scores, then leads to an ad, the extra-life offer
 * or a delayed card that replaces the scene. An unrecorded one goes to endUnrecorded instead,
 * which leaves progress and the store alone.
 */
#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "player/TorvekManPlayer.h"
#include "services/CallBackNativeAd.h"
#include "ui/PlayFeedback.h"
#include "ui/PopupScene.h"

namespace {

constexpr int kLastLevel = 100;
constexpr int kBonusPerSpareLife = 20000;
constexpr float kWinCardDelay = 2.0f;
constexpr float kCardFade = 0.5f;
// The stored value that turns the rating prompt off for good.
constexpr int kRatingOff = 6;

// Counts read from a damaged save or store can sit at the top of the range; sums stay there instead of
// wrapping.
int32_t saturatingSum(int64_t a, int64_t b) {
    // The parameters are 64-bit so that the sum is formed before it is clamped: 2147483647 + 1
    // gives 2147483647, not a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// When no card can be made, the current scene simply stays.
void replaceWithCard(int kind, AppServices& services) {
    engine::RefPtr<engine::Scene> card = PopupScene::scene(kind, services);
    if (card) engine::Engine::get().stage().replaceSceneWithFade(card, kCardFade);
}

}  // namespace

void GameScene::checkLevelComplete() {
    // A death earlier in this frame has already ended the level; it cannot also be completed.
    if (level.isPauseGame || !level.door || !level.player) return;
    // The door must be uncovered and the last enemy gone. The player's position is tested as a
    // single point, so merely touching the door's edge with the sprite is not enough.
    if (!level.door->isVisible() || !level.enemies.empty()) return;
    if (level.door->getBoundingBox().containsPoint(level.player->getPosition())) handleCompleteLevel();
}

void GameScene::handleCompleteLevel() {
    if (isUnrecorded) return endUnrecorded(UnrecordedEnd::cleared);
    level.isPauseGame = true;
    engine::Audio& audio = engine::Engine::get().audio();
    if (progress.gameLevel < kLastLevel) {
        // Finishing level 4 stores 4 here and 5 as the level to play, so the old number must be
        // copied before the increment.
        progress.utilityLevelFinished = progress.gameLevel;
        progress.gameLevel += 1;
        progress.countLife = saturatingSum(progress.countLife, 1);
        SavedGame::save(progress);
        saveHighScore();
        audio.stopAllEffects();
        audio.playBackgroundMusic("level-complete.mp3", false);
        if (playFeedback) playFeedback->showStageClear();
        // Must be set before the ad is asked for: handleAdFullScreenIsCanShow ignores the ad's
        // answer while this is false, and the next level would not come.
        isGoNextLevel = true;
        showAdFullScreen();
        services.nativeAd().loadAdFullScreen();
        return;
    }
    // Lives become points before they are cleared below: 3 lives add 60000. The cast widens the
    // product, which would pass the 32-bit range from 107375 lives on.
    progress.gameScore =
        saturatingSum(progress.gameScore, static_cast<int64_t>(progress.countLife) * kBonusPerSpareLife);
    saveHighScore();
    progress.countLife = 0;
    SavedGame::save(progress);
    runAction(engine::Sequence::create(
        {engine::Delay::create(kWinCardDelay), engine::CallFunc::create([this] { winGame(); })}));
    audio.stopAllEffects();
    audio.playBackgroundMusic("ending-theme.mp3", false);
}

void GameScene::handlePlayerDie() {
    if (level.isPauseGame) return;
    if (isUnrecorded) return endUnrecorded(UnrecordedEnd::died);
    saveHighScore();
    level.isPauseGame = true;
    // The effects stop before the dying sound starts, not after: stopping them later would silence the
    // dying sound in the same instant it begins.
    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopAllEffects();
    if (level.player) level.player->playerDying();
    // These four abilities are lost with a life; speed, bomb count and blast length are kept.
    progress.isThroughBomb = false;
    progress.isControlBomb = false;
    progress.isThroughWall = false;
    progress.isNonExploding = false;
    progress.countLife -= 1;
    audio.playBackgroundMusic("just-died.mp3", false);
    handleCountPlayGame();
    // Zero lives still allows a replay. Starting from 2, deaths leave 1, 0 and then -1, and only
    // the third brings the offer, whose reward getRewardFromAd grants only below zero.
    if (progress.countLife < 0) {
        initLifeRewardRequest();
    } else {
        showAdAndReplay();
    }
}

void GameScene::endUnrecorded(UnrecordedEnd end) {
    // A timeout is accepted even after the level has stopped and then overwrites the recorded end;
    // a second death or clearing is dropped.
    if (level.isPauseGame && end != UnrecordedEnd::timeout) return;
    level.isPauseGame = true;
    unrecordedEnd = end;
    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopAllEffects();
    if (end == UnrecordedEnd::died && level.player) level.player->playerDying();
    if (end == UnrecordedEnd::cleared) {
        audio.playBackgroundMusic("level-complete.mp3", false);
        if (playFeedback) playFeedback->showStageClear();
    } else if (end == UnrecordedEnd::died) {
        audio.playBackgroundMusic("just-died.mp3", false);
    }
}

void GameScene::activeGameOver() {
    // Also shuts out a late reward, since getRewardFromAd returns once this is set.
    services.session.isGameOver = true;
    SavedGame::clearFlag();
    gameOver();
}

// Score and level are separate records, each written only when beaten, so the two can come from
// different games.
void GameScene::saveHighScore() {
    engine::Settings& store = engine::Engine::get().settings();
    if (store.getIntegerForKey(storedKey::kGameHighScore) < progress.gameScore) {
        store.setIntegerForKey(storedKey::kGameHighScore, progress.gameScore);
        store.flush();
    }
    if (store.getIntegerForKey(storedKey::kGameHighLevel) < progress.gameLevel) {
        store.setIntegerForKey(storedKey::kGameHighLevel, progress.gameLevel);
        store.flush();
    }
}

void GameScene::handleCountPlayGame() {
    engine::Settings& store = engine::Engine::get().settings();
    // Once the prompt is turned off, the play count stays frozen as well.
    if (store.getIntegerForKey(storedKey::kIsEnableShowRateGame) == kRatingOff) return;
    store.setIntegerForKey(storedKey::kCountPlayGame,
                           saturatingSum(store.getIntegerForKey(storedKey::kCountPlayGame), 1));
    store.flush();
}

// Also the way back into the same level after a death or a reward; progress.gameLevel, not this
// call, tells the two apart.
void GameScene::moveNextLevel() {
    replaceWithCard(popupNextLevel, services);
}

void GameScene::gameOver() {
    replaceWithCard(popupGameOver, services);
}

void GameScene::winGame() {
    replaceWithCard(popupWinGame, services);
}

void GameScene::powerUpTaken(int kind, const engine::Vec2& where) {
    // The point is in board coordinates and is converted so that the feedback need not know where
    // the board lies.
    if (playFeedback && level.boardLayer)
        playFeedback->showPowerUp(kind, level.boardLayer->convertToWorldSpace(where));
}
