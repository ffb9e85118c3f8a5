/*
 * Stops and restarts a running level around the pause menu. pauseCommand opens the menu or asks it
 * to close, and the level resumes from the menu's onRemoved callback. Scene, enemies, bombs and
 * sound effects are each paused by hand, so whatever is added to one side must be added to the
 * other.
 */
#include <utility>

#include "bombs/Bomb.h"
#include "bombs/BombPools.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "ui/KeyHints.h"
#include "ui/KeyHintsPanel.h"
#include "ui/PopupGame.h"

void GameScene::pauseCommand() {
    PopupGame* popup = dynamic_cast<PopupGame*>(getChildByTag(kPopupTag));
    if (!popup) {
        handlePauseGame();
    } else if (popup->isFinishedShow()) {
        // A menu still opening ignores the key. Nothing resumes here; that waits for onRemoved.
        popup->hidePopupGame();
    }
}

void GameScene::handlePauseGame() {
    // Also keeps the menu from opening over a level that has just been won or lost.
    if (level.isPauseGame) return;
    level.isPauseGame = true;
    pause();
    PopupGame::Actions actions;
    // A level already left (back to the menu) stays stopped.
    actions.onRemoved = [this] {
        if (services.session.isPlayGame && isRunningLevel()) handleUnpauseGame();
    };
    actions.setControlMethod = [this](int method) { setControlMethod(method); };
    engine::RefPtr<PopupGame> popup = PopupGame::create(popupPauseGame, services, std::move(actions));
    popup->setPosition(0, 0);
    addChild(popup.get(), kPopupLocalZ, kPopupTag);
    if (keyHints) keyHints->show(KeyHints::inUse());
    engine::Engine::get().audio().pauseAllEffects();
    for (BaseEnemy* enemy : level.enemies) enemy->pause();
    if (level.bombPools) {
        for (Bomb* bomb : level.bombPools->bombArr) bomb->pause();
    }
}

void GameScene::handleUnpauseGame() {
    level.isPauseGame = false;
    if (keyHints) keyHints->hide();
    engine::Engine::get().audio().resumeAllEffects();
    resume();
    if (level.bombPools) {
        for (Bomb* bomb : level.bombPools->bombArr) {
            bomb->resume();
            // A blast that fell due during the pause is made up for now. The flag is cleared first
            // so that it runs once, and nothing called here may add to bombArr, which would
            // invalidate this loop.
            if (bomb->getPauseExploding()) {
                bomb->setPauseExploding(false);
                explodingCommand(bomb);
            }
        }
    }
    for (BaseEnemy* enemy : level.enemies) enemy->resume();
}

void GameScene::onKeyReleased(engine::KeyCode code) {
    // In play B detonates; over the pause menu it goes back like the back key.
    const bool menuOpen = getChildByTag(kPopupTag) != nullptr;
    if (code == engine::KeyCode::Back || code == engine::KeyCode::PadBack ||
        (code == engine::KeyCode::PadB && menuOpen))
        pauseCommand();
}
