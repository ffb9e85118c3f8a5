#include "HeavyLevel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "bombs/Bomb.h"
#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/resources/Files.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"

namespace torvek::test {

namespace {

struct Cell {
    int column;
    int row;
};

// Bombs on the even columns of the bottom and the top corridor: pillars above and below them keep every arm
// in its row. The first of each row is set off; its long arm covers the other four.
constexpr Cell kBombCells[HeavyLevel::kBombs] = {{2, 1},   {4, 1},   {6, 1},   {8, 1},   {10, 1},
                                                 {22, 11}, {20, 11}, {18, 11}, {16, 11}, {14, 11}};
constexpr int kChainStarts[] = {0, 5};
constexpr int kEnemyKinds = enemyQuorb + 1;

// Cells for each kind, all in rows 4 to 8 (no enemy walks from there into a blast within one cycle) and
// within the kind's chase radius of the player's cell (12, 7): 68 points for Skivo and Ruzzet, 102 for
// Wispen and Fendle, 136 for Tazzle, 340 for Quorb. Zindle and Mulpo only wander.
constexpr Cell kNearCells[] = {{11, 6}, {13, 6}, {11, 8}, {13, 8}, {12, 5}};
constexpr Cell kMiddleCells[] = {{10, 7}, {14, 7}, {11, 5}, {13, 5}, {11, 6}};
constexpr Cell kWideCells[] = {{9, 7}, {15, 7}, {11, 4}, {13, 4}, {10, 5}};
constexpr Cell kFarCells[] = {{7, 7}, {17, 7}, {9, 5}, {15, 5}, {5, 5}, {19, 5}};
constexpr Cell kWanderCells[] = {{3, 5}, {21, 5}, {5, 7}, {19, 7}};

template <size_t N>
Cell pick(const Cell (&cells)[N], int n) {
    return cells[static_cast<size_t>(n) % N];
}

Cell placeFor(enemyType kind, int n) {
    switch (kind) {
        case enemySkivo:
        case enemyRuzzet:
            return pick(kNearCells, n);
        case enemyWispen:
        case enemyFendle:
            return pick(kMiddleCells, n);
        case enemyTazzle:
            return pick(kWideCells, n);
        case enemyQuorb:
            return pick(kFarCells, n);
        default:
            return pick(kWanderCells, n);
    }
}

}  // namespace

void HeavyLevel::storeSavedGame(engine::Settings& store, const std::string& writablePath, int level,
                                int bombs, int blastLength) {
    SavedGame save;
    save.level = level;
    // The level's power-up counts as found, so none is hidden on the board.
    save.utilityFinished = level;
    save.bombs = bombs;
    save.length = blastLength;
    writeSavedGame(store, writablePath, save);
}

HeavyLevel::HeavyLevel(TestApp& app) : app_(app) {
    engine::Engine& e = app_.engine();
    storeSavedGame(e.settings(), e.files().getWritablePath(), kLevel, kBombs, kBlastLength);
    app_.launch(TorvekApp::levelFirstScene());
    app_.step();
    scene_ = app_.level();
    if (!scene_ || !scene_->level.player || !scene_->level.gameUtility) {
        why_ = "the game scene did not start";
        return;
    }
    keepScene_ = engine::RefPtr<engine::Node>(scene_);
    if (scene_->progress.gameLevel != kLevel || scene_->progress.usableBombNumber != kBombs ||
        scene_->progress.bombExplodingLength != kBlastLength) {
        why_ = "the saved game was not loaded";
        return;
    }
    for (int n : scene_->levelFile.enemyQuantity) expectedEnemies_ += n;
    expectedEnemies_ += kTimeOutEnemies;
    buildBoard();
    if (!waitForTimeOutWave()) {
        why_ = "the time-out wave did not come";
        return;
    }
    if (static_cast<int>(scene_->level.enemies.size()) != expectedEnemies_) {
        why_ = "enemies are missing";
        return;
    }
    placeEnemies();
}

engine::Vec2 HeavyLevel::centre(int column, int row) const {
    return scene_->level.gameUtility->getCellCentre(column, row);
}

void HeavyLevel::buildBoard() {
    clearBricks(*scene_);
    // Door and power-up off the board: no blast reaches them and the level cannot end.
    parkDoorAndPowerUp(*scene_);
    // Pillars above and below the player's cell; rocks left and right close it.
    scene_->level.board[kPlayerColumn - 1][kPlayerRow]->setTitlesType(titleRock);
    scene_->level.board[kPlayerColumn + 1][kPlayerRow]->setTitlesType(titleRock);
    scene_->level.player->setPosition(centre(kPlayerColumn, kPlayerRow));
}

bool HeavyLevel::waitForTimeOutWave() {
    scene_->timeGame = 0;
    scene_->updateTimeLabel();
    const size_t before = scene_->level.enemies.size();
    return app_.stepUntil([&] { return scene_->level.enemies.size() >= before + kTimeOutEnemies; }, 3 * 60);
}

void HeavyLevel::placeEnemies() {
    int perKind[kEnemyKinds] = {};
    for (BaseEnemy* enemy : scene_->level.enemies) {
        const int kind = enemy->getEnemyType();
        const int n = kind >= 0 && kind < kEnemyKinds ? perKind[kind]++ : 0;
        const Cell c = placeFor(enemy->getEnemyType(), n);
        enemy->setPosition(centre(c.column, c.row));
    }
}

void HeavyLevel::layAndTrigger(int bombs) {
    bombs = std::clamp(bombs, 0, kBombs);
    TorvekManPlayer* player = scene_->level.player;
    const engine::Vec2 home = player->getPosition();
    for (int k = 0; k < bombs; ++k) {
        player->setPosition(centre(kBombCells[k].column, kBombCells[k].row));
        scene_->putBombCommand();
    }
    player->setPosition(home);
    if (scene_->blasts.activeBombs.size() != static_cast<size_t>(bombs)) return;
    Bomb* starts[std::size(kChainStarts)];
    size_t chains = 0;
    for (int start : kChainStarts) {
        if (start < bombs) starts[chains++] = scene_->blasts.activeBombs[static_cast<size_t>(start)];
    }
    for (size_t k = 0; k < chains; ++k) scene_->explodingCommand(starts[k]);
}

void HeavyLevel::addChasers(int count) {
    if (count <= 0) return;
    scene_->levelEnemies.initSpecifiedEnemy(enemyQuorb, count);
    expectedEnemies_ += count;
    placeEnemies();
}

bool HeavyLevel::bombsBusy() const {
    return scene_->blasts.activeBombCount > 0;
}

int HeavyLevel::blastsShowing() const {
    int n = 0;
    for (Bomb* bomb : scene_->blasts.explodingBombs)
        n += bomb->isVisible() && bomb->getAlreadyExploded() ? 1 : 0;
    return n;
}

int HeavyLevel::enemiesInChaseRange() const {
    const engine::Vec2 p = scene_->level.player->getPosition();
    int n = 0;
    for (BaseEnemy* enemy : scene_->level.enemies) {
        const float radius = enemy->getChaseRadius();
        const engine::Vec2 e = enemy->getPosition();
        if (radius > 0 && std::hypot(e.x - p.x, e.y - p.y) <= radius) ++n;
    }
    return n;
}

int HeavyLevel::chasingEnemies() const {
    int n = 0;
    for (BaseEnemy* enemy : scene_->level.enemies) n += enemy->getChaseRadius() > 0 ? 1 : 0;
    return n;
}

}  // namespace torvek::test
