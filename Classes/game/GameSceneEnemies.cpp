#include <algorithm>
#include <cstdlib>

#include "enemies/BaseEnemy.h"
#include "enemies/Fendle.h"
#include "enemies/Mulpo.h"
#include "enemies/Quorb.h"
#include "enemies/Ruzzet.h"
#include "enemies/Skivo.h"
#include "enemies/Tazzle.h"
#include "enemies/Wispen.h"
#include "enemies/Zindle.h"
#include "game/GameScene.h"
#include "game/GameUtility.h"
#include "game/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

constexpr int kLevelEnemyKinds = 7;
constexpr int kTimeOverWave = 6;
constexpr int kDoorWave = 3;
constexpr float kEnemyZ = 4;
// Enemies appear at least four cells from the player's starting cell (1, 1).
constexpr float kMinSpawnDistance = 136;
constexpr int kStartColumn = 1;
constexpr int kStartRow = 1;
// Random draws before the spawn point is taken from a scan of the board.
constexpr int kMaxSpawnDraws = 1000;
// Enemies of one kind a level file can ask for; a damaged count must not make building the level unbounded.
constexpr int kMaxEnemiesPerKind = 64;

engine::Vec2 cellCentre(int column, int row) {
    return {kCellSize * column + kCellSize / 2, kCellSize * row + kCellSize / 2};
}

engine::RefPtr<BaseEnemy> createEnemy(enemyType kind) {
    switch (kind) {
        case enemyZindle:
            return Zindle::create();
        case enemySkivo:
            return Skivo::create();
        case enemyMulpo:
            return Mulpo::create();
        case enemyRuzzet:
            return Ruzzet::create();
        case enemyWispen:
            return Wispen::create();
        case enemyFendle:
            return Fendle::create();
        case enemyTazzle:
            return Tazzle::create();
        case enemyQuorb:
            return Quorb::create();
    }
    return nullptr;
}

// Starts a new enemy at `at` on the board layer and adds it to the level's list.
void enterBoard(GameScene& scene, BaseEnemy* enemy, const engine::Vec2& at) {
    enemy->setPosition(at);
    enemy->setAnchorPoint({0.5f, 0.5f});
    enemy->starting();
    enemy->setGlobalZOrder(kEnemyZ);
    scene.boardLayer->addChild(enemy);
    scene.addMoreEnemy(enemy);
}

}  // namespace

void GameScene::addMoreEnemy(BaseEnemy* enemy) {
    enemies.push_back(enemy);
}

void GameScene::initTotalEnemy() {
    for (int kind = 0; kind < kLevelEnemyKinds; ++kind) {
        initSpecifiedEnemy(static_cast<enemyType>(kind), enemyQuantity[kind]);
    }
}

void GameScene::initSpecifiedEnemy(enemyType kind, int count) {
    if (!boardLayer) return;
    count = std::min(count, kMaxEnemiesPerKind);
    for (int n = 0; n < count; ++n) {
        engine::RefPtr<BaseEnemy> enemy = createEnemy(kind);
        // A kind without its frames fails every time: the whole kind is left out.
        if (!enemy) return;
        enterBoard(*this, enemy.get(), getPosForEnemy());
    }
}

engine::Vec2 GameScene::getPosForEnemy() {
    const engine::Vec2 start = cellCentre(kStartColumn, kStartRow);
    auto isGround = [this](int i, int j) {
        return board[i][j] && board[i][j]->getTitlesType() == titleEmpty;
    };
    for (int attempt = 0; attempt < kMaxSpawnDraws; ++attempt) {
        const int i = rand() % kBoardColumns;
        const int j = rand() % kBoardRows;
        const engine::Vec2 candidate = cellCentre(i, j);
        if (candidate.distance(start) >= kMinSpawnDistance && isGround(i, j)) return candidate;
    }
    // Unlucky draws or a crowded board: the first far enough ground cell in scan order, else the farthest
    // one.
    engine::Vec2 farthest = start;
    float farthestDistance = -1;
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            if (!isGround(i, j)) continue;
            const engine::Vec2 candidate = cellCentre(i, j);
            const float distance = candidate.distance(start);
            if (distance >= kMinSpawnDistance) return candidate;
            if (distance > farthestDistance) {
                farthestDistance = distance;
                farthest = candidate;
            }
        }
    }
    return farthest;
}

void GameScene::handleTimeOver() {
    initSpecifiedEnemy(enemyQuorb, kTimeOverWave);
}

void GameScene::explodeDoorResult(float) {
    if (!door || !boardLayer) return;
    const engine::Vec2 at = door->getPosition();
    for (int n = 0; n < kDoorWave; ++n) {
        engine::RefPtr<Zindle> enemy = Zindle::create();
        if (!enemy) return;
        enterBoard(*this, enemy.get(), at);
    }
}

void GameScene::enemyMove(float dt, Titles* (*board)[kBoardRows], TorvekManPlayer* player) {
    if (enemies.empty()) return;
    for (size_t k = 0; k < enemies.size(); ++k) enemies[k]->enemyMove(dt, board, player);
}

void GameScene::checkPlayerCollideEnemy(float) {
    if (!player) return;
    const engine::Rect playerRect = player->getSmallTorvekPlayerRect();
    for (BaseEnemy* enemy : enemies) {
        if (enemy->getSmallEnemyRect().intersectsRect(playerRect)) {
            handlePlayerDie();
            return;
        }
    }
}
