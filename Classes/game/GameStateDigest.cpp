/*
 * Condenses the game's state into named numbers and hashes, so that two runs can be compared and a
 * difference traced to one group. The stored settings are always included; the rest follows only
 * while a level with a player is running. Values are fed in a fixed sequence, so adding, dropping
 * or reordering one can change the digests and make earlier ones incomparable.
 */
#include "game/GameStateDigest.h"

#include "bombs/Bomb.h"
#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

// Visibility counts too, so a hidden node and a shown one at the same point differ. The node must
// not be null; callers test optional ones first.
void addPosition(engine::StateHasher& h, const engine::Node* node) {
    const engine::Vec2& p = node->getPosition();
    h.add(p.x);
    h.add(p.y);
    h.add(node->isVisible());
}

}  // namespace

std::function<bool(engine::StateDigest&)> GameStateDigest::of(const TorvekApp& app) {
    // The app is captured by reference and asked for its running level at each call, so one
    // function serves across level changes.
    return [&app](engine::StateDigest& out) { return fill(app, out); };
}

bool GameStateDigest::fill(const TorvekApp& app, engine::StateDigest& out) {
    out.clear();
    // The stored settings hold the progress between levels (the saved level, the best score, giving up).
    engine::StateHasher store;
    // Entries are hashed in the order the container yields them.
    for (const auto& [key, value] : engine::Engine::get().settings().values()) {
        store.addBytes(key.data(), key.size());
        store.add(static_cast<int32_t>(value));
    }
    out.addHash("store", store.value());
    const GameScene* scene = app.runningLevel();
    // Without a level the digest holds the store hash alone and still counts as filled.
    if (!scene || !scene->level.player) return true;

    out.addInt("level", scene->progress.gameLevel);
    out.addInt("score", scene->progress.gameScore);
    out.addInt("lives", scene->progress.countLife);
    out.addInt("time", scene->timeGame);
    out.addFloat("x", scene->level.player->getPosition().x);
    out.addFloat("y", scene->level.player->getPosition().y);

    engine::StateHasher power;
    for (int32_t v : {scene->progress.usableBombNumber, scene->progress.bombExplodingLength,
                      scene->blasts.activeBombCount, scene->progress.utilityLevelFinished})
        power.add(v);
    for (bool b : {scene->progress.isPlayerSpeedUp, scene->progress.isThroughWall,
                   scene->progress.isThroughBomb, scene->progress.isControlBomb,
                   scene->progress.isNonExploding, scene->powerUps.isUtilityEaten, scene->level.isPauseGame,
                   scene->isGoNextLevel, scene->isWaitingAdClose, scene->level.player->getPlayerDeadStatus()})
        power.add(b);
    if (scene->level.playerUtility) addPosition(power, scene->level.playerUtility);
    out.addHash("power", power.value());

    engine::StateHasher bombs;
    for (const Bomb* b : scene->blasts.activeBombs) addPosition(bombs, b);
    // The count marks where one list ends and the next begins: two active bombs feed 0 after both,
    // while one active and one exploding feed 1 between them.
    bombs.add(static_cast<int32_t>(scene->blasts.explodingBombs.size()));
    for (const Bomb* b : scene->blasts.explodingBombs) addPosition(bombs, b);
    out.addHash("bombs", bombs.value());

    engine::StateHasher enemies;
    for (const BaseEnemy* e : scene->level.enemies) {
        enemies.add(static_cast<int32_t>(e->getEnemyType()));
        addPosition(enemies, e);
        enemies.add(static_cast<int32_t>(e->getDirection()));
        enemies.add(e->getEnemyDeadStatus());
    }
    // The count stands beside the hash as a plain number, so a missing enemy can be told from one
    // that moved differently.
    out.addInt("enemies", static_cast<long long>(scene->level.enemies.size()));
    out.addHash("moves", enemies.value());

    engine::StateHasher board;
    for (const auto& column : scene->level.board)
        for (const Titles* t : column) board.add(static_cast<int32_t>(t ? t->getTitlesType() : -1));
    if (scene->level.door) addPosition(board, scene->level.door);
    out.addHash("board", board.value());
    return true;
}
