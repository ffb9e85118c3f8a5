/*
 * Builds the small world that the enemy tests run in: an app with a scene, a grid of tiles and the
 * bomb flags that go with it. Maps are lists of strings with the top row first, while tiles and
 * flags are indexed by column and by row from the bottom, and layBoard converts between the two.
 * Tests may lay another map or change single cells at any point after SetUp.
 */
#include "EnemyTestWorld.h"

#include "engine/resources/FrameCache.h"
#include "model/GameRandom.h"

namespace {

// The level's utility without its pools: only the cell grid and the bomb occupancy grid are needed here.
class BombGridOnly : public GameUtility {
  public:
    // Fills playerPosArr, which SetUp copies into grid.
    BombGridOnly() { initTorvekPlayerPosArr(); }
};

}  // namespace

// The order matters: sprite frames are loaded before any tile is made, and layBoard needs the
// scene, the utility and the filled grid.
void EnemyTestWorld::SetUp() {
    app = std::make_unique<torvek::test::TestApp>();
    ASSERT_TRUE(app->engine().frames().addSpriteFramesWithFile("MainGame.plist"));
    scene = engine::Scene::create();
    app->runScene(scene);

    utility = engine::RefPtr<GameUtility>(new BombGridOnly());
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) grid[i][j] = utility->playerPosArr[i][j];
    }
    layBoard(standardMap());
}

// References are dropped before the app, so that the objects they hold do not outlive the engine.
void EnemyTestWorld::TearDown() {
    utility = nullptr;
    scene = nullptr;
    app.reset();
}

// Rock forms the border and stands wherever column and row are both even. Cells with both odd are
// therefore crossings, and those with one even are corridors.
std::vector<std::string> EnemyTestWorld::standardMap() {
    std::vector<std::string> rows;
    for (int j = kBoardRows - 1; j >= 0; --j) {
        std::string row;
        for (int i = 0; i < kBoardColumns; ++i) {
            const bool wall = i == 0 || j == 0 || i == kBoardColumns - 1 || j == kBoardRows - 1;
            row += wall || (i % 2 == 0 && j % 2 == 0) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> EnemyTestWorld::openMap() {
    std::vector<std::string> rows;
    for (int j = kBoardRows - 1; j >= 0; --j) {
        std::string row;
        for (int i = 0; i < kBoardColumns; ++i) {
            row += i == 0 || j == 0 || i == kBoardColumns - 1 || j == kBoardRows - 1 ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads '#' as rock, '+' as brick, 'o' as ground with a bomb and the rest as ground. The first
// call creates the tiles; later calls only change their types and reset every bomb flag. A failed
// size check leaves this function but does not stop the calling test.
void EnemyTestWorld::layBoard(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), static_cast<size_t>(kBoardRows));
    for (int j = 0; j < kBoardRows; ++j) {
        const std::string& row = rows[kBoardRows - 1 - j];
        ASSERT_EQ(row.size(), static_cast<size_t>(kBoardColumns)) << "row " << j;
        for (int i = 0; i < kBoardColumns; ++i) {
            const char c = row[i];
            const TitlesType type = c == '#' ? titleRock : c == '+' ? titleBrick : titleEmpty;
            if (!boardTiles[i][j]) {
                engine::RefPtr<Titles> tile = Titles::create(type, cell(i, j), grid);
                ASSERT_TRUE(tile);
                scene->addChild(tile);
                boardTiles[i][j] = tile.get();
            } else {
                boardTiles[i][j]->setTitlesType(type);
            }
            utility->setPosBombAlreadyUsedByIndex(i, j, c == 'o');
        }
    }
}

void EnemyTestWorld::setTile(int column, int row, TitlesType type) {
    boardTiles[column][row]->setTitlesType(type);
}

// Changes only the bomb flag; the tile keeps its type, so ground under a bomb is still titleEmpty.
void EnemyTestWorld::setBomb(int column, int row, bool bomb) {
    utility->setPosBombAlreadyUsedByIndex(column, row, bomb);
}

void EnemyTestWorld::stepStage(float dt, int frames) {
    app->step(frames, dt);
}

// Tries seeds from 1 upwards and seeds again before returning, because the trial used up the
// wanted number. After seedGiving(3, 1) the next draw modulo 3 is 1. The value must lie from 0 to
// n - 1, or the search never ends.
unsigned EnemyTestWorld::seedGiving(int n, int value) {
    for (unsigned seed = 1;; ++seed) {
        GameRandom::seed(seed);
        if (GameRandom::next() % n == value) {
            GameRandom::seed(seed);
            return seed;
        }
    }
}
