// The game scene's operations whose logic lives in a subsystem: each hands over to it.
#include "bombs/Bomb.h"
#include "controls/MButton.h"
#include "game/GameScene.h"
#include "model/SavedGame.h"
#include "player/TorvekManPlayer.h"

namespace {

// Seconds from the first request for a door wave to the call of explodeDoorResult. Requests made
// inside this half second add nothing.
constexpr float kDoorWaveDelay = 0.5f;

}  // namespace

// ---- player movement and collision ----
void GameScene::receiveJoystickCommand(float angle, bool force) {
    movement.receiveJoystickCommand(angle, force);
}
void GameScene::setPlayerDirection(float angle) {
    movement.setPlayerDirection(angle);
}
void GameScene::pausePlayerMove() {
    movement.pausePlayerMove();
}
void GameScene::moveTorvekManPlayer(float dt) {
    movement.moveTorvekManPlayer(dt);
}
void GameScene::playerMoveRight(float dt) {
    movement.playerMoveRight(dt);
}
void GameScene::playerMoveUp(float dt) {
    movement.playerMoveUp(dt);
}
void GameScene::playerMoveLeft(float dt) {
    movement.playerMoveLeft(dt);
}
void GameScene::playerMoveDown(float dt) {
    movement.playerMoveDown(dt);
}
bool GameScene::isTorvekPlayerCollidedTitle(moveDirection dir) {
    return movement.isTorvekPlayerCollidedTitle(dir);
}
bool GameScene::isTorvekPlayerCollidedBomb(moveDirection dir) {
    return movement.isTorvekPlayerCollidedBomb(dir);
}
void GameScene::correctTorvekPlayerPos(bool isHorizontal) {
    movement.correctTorvekPlayerPos(isHorizontal);
}
void GameScene::updatePlayerSpeed() {
    movement.updatePlayerSpeed();
}

// ---- bombs and blasts ----
void GameScene::putBombCommand() {
    blasts.putBombCommand();
}
void GameScene::activateBomb(Bomb* bomb) {
    blasts.activateBomb(bomb);
}
// Does nothing unless this scene is still the current instance, so a bomb left over from a
// replaced scene starts no blast. handleUnpauseGame also comes through here, for bombs whose blast
// was held back by the pause.
void GameScene::explodingCommand(Bomb* bomb) {
    if (instance == this) blasts.explodingCommand(bomb);
}
std::array<int32_t, 4> GameScene::checkDirLenExplosion(Bomb* bomb) {
    return blasts.checkDirLenExplosion(bomb);
}
void GameScene::explodeCommand() {
    blasts.explodeCommand();
}
// Tests the instance again instead of relying on explodingCommand, because another scene can have
// taken over between two steps of one blast.
void GameScene::handleBombExploding(Bomb* bomb) {
    if (instance == this) blasts.handleBombExploding(bomb);
}
// The four rectangles go on in the order left, right, up, down. They share one type, so a swapped
// pair would still compile; keep the order the same here, in checkExplodePlayer, checkExplodeEnemy
// and explodeOtherBomb.
void GameScene::explodeDoor(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                            const engine::Rect& down) {
    blasts.explodeDoor(left, right, up, down);
}
void GameScene::exlodeTitle(const std::vector<Titles*>& tiles) {
    blasts.exlodeTitle(tiles);
}
void GameScene::explodeOtherBomb(Bomb* bomb, const engine::Rect& left, const engine::Rect& right,
                                 const engine::Rect& up, const engine::Rect& down) {
    blasts.explodeOtherBomb(bomb, left, right, up, down);
}
void GameScene::checkExplodeObject(float dt) {
    blasts.checkExplodeObject(dt);
}
void GameScene::checkExplodePlayer(const engine::Rect& left, const engine::Rect& right,
                                   const engine::Rect& up, const engine::Rect& down) {
    blasts.checkExplodePlayer(left, right, up, down);
}
void GameScene::checkExplodeEnemy(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                                  const engine::Rect& down) {
    blasts.checkExplodeEnemy(left, right, up, down);
}
void GameScene::handleBombExploded(Bomb* bomb) {
    if (instance == this) blasts.handleBombExploded(bomb);
}
void GameScene::resetExplodePriorityByRemoveBomb(Bomb* bomb) {
    blasts.resetExplodePriorityByRemoveBomb(bomb);
}
// Two requests 0.2 seconds apart give one wave, half a second after the first. Once that wave has
// come, a later request can start another.
void GameScene::scheduleDoorWave() {
    // A wave already pending stays the one wave, neither doubled nor postponed: blasts of one chain bring
    // three enemies.
    if (!isScheduled(&GameScene::explodeDoorResult))
        scheduleOnce(&GameScene::explodeDoorResult, kDoorWaveDelay);
}
// Only shows the button and never hides it; a scene without one skips the call.
void GameScene::showDetonateButton() {
    if (bombControlButton) bombControlButton->setVisible(true);
}

// ---- power-up ----
void GameScene::initUility(int type) {
    powerUps.initUility(type);
}
void GameScene::eatUtility() {
    powerUps.eatUtility();
}
void GameScene::finishEateUtility() {
    powerUps.finishEateUtility();
}

// ---- enemies ----
void GameScene::enemyMove(float dt, Titles* (*board)[kBoardRows], TorvekManPlayer* player) {
    levelEnemies.enemyMove(dt, board, player);
}
// Contact that lasts several frames costs one life: the first call of handlePlayerDie sets
// level.isPauseGame, and later calls return on it. The time step is ignored, as only the present
// overlap counts.
void GameScene::checkPlayerCollideEnemy(float) {
    if (level.player && levelEnemies.touchesPlayer(level.player->getSmallTorvekPlayerRect()))
        handlePlayerDie();
}
// The count comes from levelFile, which must therefore be filled in before this call.
void GameScene::initTotalEnemy() {
    levelEnemies.initTotalEnemy(levelFile.enemyQuantity);
}
void GameScene::initSpecifiedEnemy(enemyType kind, int count) {
    levelEnemies.initSpecifiedEnemy(kind, count);
}
engine::Vec2 GameScene::getPosForEnemy() {
    return levelEnemies.getPosForEnemy();
}
void GameScene::handleTimeOver() {
    levelEnemies.handleTimeOver();
}
// Takes a time step because scheduleDoorWave registers it with the scheduler. The pending test
// there looks for this same method, so both must keep naming it.
void GameScene::explodeDoorResult(float dt) {
    levelEnemies.explodeDoorResult(dt);
}
void GameScene::addMoreEnemy(BaseEnemy* enemy) {
    levelEnemies.addMoreEnemy(enemy);
}

// ---- saved game ----
void GameScene::saveGame() {
    // Only progress is handed over, so the board, bombs and enemies of a running level are not
    // part of a saved game.
    SavedGame::save(progress);
}
void GameScene::loadSavedGameProperty() {
    SavedGame::load(progress);
}
void GameScene::resetNewGame() {
    SavedGame::reset(progress);
}
