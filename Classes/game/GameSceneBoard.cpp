/*
 * Builds a level's board from its level file: a grid of tiles with rock, random bricks, and a
 * hidden door placed on a brick. loadGame has to run before initGameLevel, which reads the counts
 * from levelFile. Each layout step works on what the one before left in level.board: rock fills
 * every cell with a tile, bricks convert empty tiles, and the door looks for a brick. Bricks and
 * door draw from the same GameRandom, so an added or reordered draw shifts the ones after it.
 */
#include <cstdlib>
#include <vector>

#include "game/GameScene.h"
#include "model/GameRandom.h"
#include "model/GameUtility.h"
#include "model/Titles.h"

namespace {

// Tiles sit above the door, so the brick on the door's cell covers it.
constexpr float kTilesZ = 3;
constexpr float kDoorZ = 1;
// Random draws for the door before the search falls back to the first brick in scan order.
constexpr int kMaxDoorDraws = 5000;

// The player's cell and its two free neighbours, kept clear so that the first step is always possible.
constexpr int kStartCells[3][2] = {{1, 1}, {1, 2}, {2, 1}};

bool isStartCell(int i, int j) {
    for (const auto& cell : kStartCells) {
        if (cell[0] == i && cell[1] == j) return true;
    }
    return false;
}

}  // namespace

void GameScene::loadGame() {
    levelFile = LevelFile::read(progress.gameLevel);
}

void GameScene::initGameLevel() {
    initTilteLayout(levelFile.maxBrickQuantity);
    initDoor();
    powerUps.initUility(levelFile.levelUtilityType);
    levelEnemies.initTotalEnemy(levelFile.enemyQuantity);
}

void GameScene::initTilteLayout(int count) {
    initRockLayout();
    initBrickLayout(count);
}

void GameScene::initRockLayout() {
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            const bool wall = i == 0 || i == kBoardColumns - 1 || j == 0 || j == kBoardRows - 1;
            // Pillars stand where both indices are even: (2, 2) is rock, while (2, 3) and (1, 2)
            // stay open.
            const bool pillar = i % 2 == 0 && j % 2 == 0;
            const TitlesType kind = (wall || pillar) ? titleRock : titleEmpty;
            engine::RefPtr<Titles> tile =
                Titles::create(kind, engine::Vec2(static_cast<float>(i), static_cast<float>(j)),
                               level.gameUtility->playerPosArr);
            tile->setGlobalZOrder(kTilesZ);
            level.boardLayer->addChild(tile.get());
            level.board[i][j] = tile.get();
        }
    }
}

void GameScene::initBrickLayout(int count) {
    std::vector<Titles*> candidates;
    candidates.reserve(kBoardColumns * kBoardRows);
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            if (level.board[i][j] && level.board[i][j]->getTitlesType() == titleEmpty)
                candidates.push_back(level.board[i][j]);
        }
    }

    size_t toPlace = static_cast<size_t>(static_cast<unsigned>(count));
    if (candidates.size() < static_cast<unsigned>(count)) {
        // Asking for more bricks than there are empty cells leaves two cells free: 60 asked with
        // 50 empty places 48. A negative count turns into a huge unsigned value and lands here
        // too.
        toPlace = candidates.size() >= 2 ? candidates.size() - 2 : 0;
    }
    for (size_t n = 0; n < toPlace && !candidates.empty(); ++n) {
        const size_t k = static_cast<size_t>(GameRandom::next()) % candidates.size();
        candidates[k]->setTitlesType(titleBrick);
        // Removing the drawn tile keeps it from being picked twice, so each pass yields a new
        // brick.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    }

    // Start cells took part in the draw; a brick that fell on one is dropped, not moved, so the
    // board can end up with up to three fewer.
    for (const auto& cell : kStartCells) {
        Titles* tile = level.board[cell[0]][cell[1]];
        if (tile && tile->getTitlesType() == titleBrick) tile->setTitlesType(titleEmpty);
    }
}

void GameScene::initDoor() {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("door.png");
    if (!sprite) sprite = engine::Sprite::create();
    const float width = sprite->getContentSize().width;
    // The fallback sprite can have zero width, which must not become a divisor.
    if (width > 0) sprite->setScale(kCellSize / width);
    sprite->setVisible(false);

    auto isBrick = [this](int i, int j) {
        return level.board[i][j] && level.board[i][j]->getTitlesType() == titleBrick;
    };
    int column = -1;
    int row = -1;
    for (int draw = 0; draw < kMaxDoorDraws; ++draw) {
        const int i = GameRandom::next() % 24;
        const int j = GameRandom::next() % 12;
        if (isBrick(i, j)) {
            column = i;
            row = j;
            break;
        }
    }
    // A negative column means "not found yet" and ends both loops as soon as a brick turns up.
    for (int i = 0; i < kBoardColumns && column < 0; ++i) {
        for (int j = 0; j < kBoardRows && column < 0; ++j) {
            if (isBrick(i, j)) column = i, row = j;
        }
    }
    // A level without any brick still needs a door to finish: one free cell, the farthest from the start
    // in scan order, becomes its brick.
    for (int i = kBoardColumns - 1; i >= 0 && column < 0; --i) {
        for (int j = kBoardRows - 1; j >= 0 && column < 0; --j) {
            if (level.board[i][j] && level.board[i][j]->getTitlesType() == titleEmpty && !isStartCell(i, j)) {
                level.board[i][j]->setTitlesType(titleBrick);
                column = i, row = j;
            }
        }
    }
    // Reached only when there is neither a brick nor a free cell outside the start cells.
    if (column < 0) column = 1, row = 1;

    sprite->setPosition(level.gameUtility->getCellCentre(column, row));
    sprite->setGlobalZOrder(kDoorZ);
    level.boardLayer->addChild(sprite.get());
    level.door = sprite.get();
    // Taken last because the box depends on the scale and position set above; moving the door
    // later would leave doorRect stale.
    level.doorRect = level.door->getBoundingBox();
}
