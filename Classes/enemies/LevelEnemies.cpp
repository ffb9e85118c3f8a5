#include "enemies/LevelEnemies.h"

#include <algorithm>
#include <cstdlib>

#include "enemies/BaseEnemy.h"
#include "enemies/EnemyKinds.h"
#include "model/BoardGrid.h"
#include "model/GameRandom.h"
#include "model/LevelState.h"
#include "model/Titles.h"

namespace {

constexpr int kLevelEnemyKinds = 7;
constexpr int kTimeOverWave = 6;
constexpr int kDoorWave = 3;
constexpr float kEnemyZ = 4;
// Enemies appear at least seven cells from the player's starting cell (1, 1): further than the hunting kinds
// see, so that none is on the player before its first bomb can go off.
constexpr float kMinSpawnDistance = 238;
constexpr int kStartColumn = 1;
constexpr int kStartRow = 1;
// Random draws before the spawn point is taken from a scan of the board.
constexpr int kMaxSpawnDraws = 1000;
// Enemies of one kind a level file can ask for; a damaged count must not make building the level unbounded.
constexpr int kMaxEnemiesPerKind = 64;

}  // namespace

void LevelEnemies::enterBoard(BaseEnemy* enemy, const engine::Vec2& at) {
    enemy->setPosition(at);
    enemy->setAnchorPoint({0.5f, 0.5f});
    enemy->setBombGrid(level.gameUtility.get());
    enemy->starting();
    enemy->setGlobalZOrder(kEnemyZ);
    level.boardLayer->addChild(enemy);
    addMoreEnemy(enemy);
}

void LevelEnemies::addMoreEnemy(BaseEnemy* enemy) {
    level.enemies.push_back(enemy);
}

void LevelEnemies::initTotalEnemy(const int32_t (&quantities)[kLevelEnemyKinds]) {
    for (int kind = 0; kind < kLevelEnemyKinds; ++kind) {
        initSpecifiedEnemy(static_cast<enemyType>(kind), quantities[kind]);
    }
}

void LevelEnemies::initSpecifiedEnemy(enemyType kind, int count) {
    if (!level.boardLayer) return;
    count = std::min(count, kMaxEnemiesPerKind);
    for (int n = 0; n < count; ++n) {
        // No ground far enough from the start: the enemy is not made (nor are the rest, the board being the
        // same), and the level can still be completed without it.
        const engine::Vec2 at = getPosForEnemy();
        if (at == engine::Vec2(kParkedCoord, kParkedCoord)) return;
        engine::RefPtr<BaseEnemy> enemy = createEnemyOfKind(kind);
        // A kind without its frames fails every time: the whole kind is left out.
        if (!enemy) return;
        enterBoard(enemy.get(), at);
    }
}

engine::Vec2 LevelEnemies::getPosForEnemy() {
    const engine::Vec2 start = cellCentreOf(kStartColumn, kStartRow);
    auto isGround = [this](int i, int j) {
        Titles* tile = level.board[i][j];
        return tile && tile->getTitlesType() == titleEmpty;
    };
    for (int attempt = 0; attempt < kMaxSpawnDraws; ++attempt) {
        const int i = GameRandom::next() % kBoardColumns;
        const int j = GameRandom::next() % kBoardRows;
        const engine::Vec2 candidate = cellCentreOf(i, j);
        if (candidate.distance(start) >= kMinSpawnDistance && isGround(i, j)) return candidate;
    }
    // Unlucky draws or a crowded board: the first far enough ground cell in scan order, else none (the
    // parking point).
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            const engine::Vec2 candidate = cellCentreOf(i, j);
            if (isGround(i, j) && candidate.distance(start) >= kMinSpawnDistance) return candidate;
        }
    }
    return engine::Vec2(kParkedCoord, kParkedCoord);
}

void LevelEnemies::handleTimeOver() {
    initSpecifiedEnemy(enemyQuorb, kTimeOverWave);
}

void LevelEnemies::explodeDoorResult(float) {
    if (!level.door || !level.boardLayer) return;
    const engine::Vec2 at = level.door->getPosition();
    for (int n = 0; n < kDoorWave; ++n) {
        engine::RefPtr<Zindle> enemy = Zindle::create();
        if (!enemy) return;
        enterBoard(enemy.get(), at);
    }
}

void LevelEnemies::enemyMove(float dt, Titles* (*board)[kBoardRows], const engine::Node* player) {
    std::vector<BaseEnemy*>& enemies = level.enemies;
    if (enemies.empty()) return;
    for (size_t k = 0; k < enemies.size(); ++k) enemies[k]->enemyMove(dt, board, player);
}

bool LevelEnemies::touchesPlayer(const engine::Rect& playerRect) const {
    for (BaseEnemy* enemy : level.enemies) {
        if (enemy->getSmallEnemyRect().intersectsRect(playerRect)) return true;
    }
    return false;
}
