#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "player/TorvekManPlayer.h"
#include "services/CallBackNativeAd.h"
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
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

void replaceWithCard(int kind) {
    engine::RefPtr<engine::Scene> card = PopupScene::scene(kind);
    if (card) engine::Engine::get().stage().replaceSceneWithFade(card, kCardFade);
}

}  // namespace

void GameScene::checkLevelComplete() {
    // A death earlier in this frame has already ended the level; it cannot also be completed.
    if (isPauseGame || !door || !player) return;
    if (!door->isVisible() || !enemies.empty()) return;
    if (door->getBoundingBox().containsPoint(player->getPosition())) handleCompleteLevel();
}

void GameScene::handleCompleteLevel() {
    isPauseGame = true;
    engine::Audio& audio = engine::Engine::get().audio();
    if (gameLevel < kLastLevel) {
        utilityLevelFinished = gameLevel;
        gameLevel += 1;
        countLife = saturatingSum(countLife, 1);
        saveGame();
        saveHighScore();
        audio.stopAllEffects();
        audio.playBackgroundMusic("level-complete.mp3", false);
        isGoNextLevel = true;
        showAdFullScreen();
        CallBackNativeAd::getInstance()->loadAdFullScreen();
        return;
    }
    gameScore = saturatingSum(gameScore, static_cast<int64_t>(countLife) * kBonusPerSpareLife);
    saveHighScore();
    countLife = 0;
    saveGame();
    runAction(engine::Sequence::create(
        {engine::Delay::create(kWinCardDelay), engine::CallFunc::create([this] { winGame(); })}));
    audio.stopAllEffects();
    audio.playBackgroundMusic("ending-theme.mp3", false);
}

void GameScene::handlePlayerDie() {
    if (isPauseGame) return;
    saveHighScore();
    isPauseGame = true;
    // The effects stop before the dying sound starts, not after: stopping them later would silence the
    // dying sound in the same instant it begins.
    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopAllEffects();
    if (player) player->playerDying();
    isThroughBomb = false;
    isControlBomb = false;
    isThroughWall = false;
    isNonExploding = false;
    countLife -= 1;
    audio.playBackgroundMusic("just-died.mp3", false);
    handleCountPlayGame();
    if (countLife < 0) {
        initLifeRewardRequest();
    } else {
        showAdAndReplay();
    }
}

void GameScene::activeGameOver() {
    GameScene::isGameOver = true;
    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey("is_save_game", 0);
    store.flush();
    gameOver();
}

void GameScene::saveHighScore() {
    engine::Settings& store = engine::Engine::get().settings();
    if (store.getIntegerForKey("game_high_score") < gameScore) {
        store.setIntegerForKey("game_high_score", gameScore);
        store.flush();
    }
    if (store.getIntegerForKey("game_high_level") < gameLevel) {
        store.setIntegerForKey("game_high_level", gameLevel);
        store.flush();
    }
}

void GameScene::handleCountPlayGame() {
    engine::Settings& store = engine::Engine::get().settings();
    if (store.getIntegerForKey("IS_ENABLE_SHOW_RATE_GAME") == kRatingOff) return;
    store.setIntegerForKey("COUNT_PLAY_GAME", saturatingSum(store.getIntegerForKey("COUNT_PLAY_GAME"), 1));
    store.flush();
}

void GameScene::moveNextLevel() {
    replaceWithCard(popupNextLevel);
}

void GameScene::gameOver() {
    replaceWithCard(popupGameOver);
}

void GameScene::winGame() {
    replaceWithCard(popupWinGame);
}
