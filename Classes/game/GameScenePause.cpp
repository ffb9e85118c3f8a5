#include "bombs/Bomb.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "game/GameScene.h"
#include "game/GameUtility.h"
#include "ui/PopupGame.h"

void GameScene::pauseCommand() {
    PopupGame* popup = dynamic_cast<PopupGame*>(getChildByTag(kPopupTag));
    if (!popup) {
        handlePauseGame();
    } else if (popup->isFinishedShow()) {
        popup->hidePopupGame();
    }
}

void GameScene::handlePauseGame() {
    if (isPauseGame) return;
    isPauseGame = true;
    pause();
    engine::RefPtr<PopupGame> popup = PopupGame::create(popupPauseGame);
    popup->setPosition(0, 0);
    addChild(popup.get(), kPopupLocalZ, kPopupTag);
    engine::Engine::get().audio().pauseAllEffects();
    for (BaseEnemy* enemy : enemies) enemy->pause();
    if (gameUtility) {
        for (Bomb* bomb : gameUtility->bombArr) bomb->pause();
    }
}

void GameScene::handleUnpauseGame() {
    isPauseGame = false;
    engine::Engine::get().audio().resumeAllEffects();
    resume();
    if (gameUtility) {
        for (Bomb* bomb : gameUtility->bombArr) {
            bomb->resume();
            if (bomb->getPauseExploding()) {
                bomb->setPauseExploding(false);
                explodingCommand(bomb);
            }
        }
    }
    for (BaseEnemy* enemy : enemies) enemy->resume();
}

void GameScene::onKeyReleased(engine::KeyCode code) {
    if (code == engine::KeyCode::Back) pauseCommand();
}
