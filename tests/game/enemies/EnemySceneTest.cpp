#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/render/Image.h"
#include "engine/resources/FrameCache.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/GameRandom.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"

namespace {

constexpr float kFrame = torvek::test::TestApp::kFrame;
const engine::Vec2 kStartCentre(51, 51);

engine::Vec2 centre(int column, int row) {
    return {34.0f * column + 17, 34.0f * row + 17};
}

// One level opened straight into the game scene on a headless engine of its own.
struct LevelRun {
    LevelRun(int level, unsigned seed, bool drawing = false) {
        torvek::test::TestAppOptions options;
        options.seed = seed;
        options.drawing = drawing;
        app = std::make_unique<torvek::test::TestApp>(options);
        if (level > 1) {
            app->engine().settings().setIntegerForKey("is_save_game", 1);
            app->engine().settings().setIntegerForKey("game_level", level);
        }
        app->launch(TorvekApp::levelFirstScene());
        scene = app->level();
        keep = engine::RefPtr<GameScene>(scene);
    }
    ~LevelRun() {
        keep = nullptr;
        app.reset();
    }

    // Takes every enemy off the board and out of the list.
    void clearEnemies() { torvek::test::removeEnemies(*scene); }
    void fillGround(TitlesType type) {
        for (int i = 1; i < kBoardColumns - 1; ++i)
            for (int j = 1; j < kBoardRows - 1; ++j)
                if (scene->level.board[i][j]->getTitlesType() != titleRock)
                    scene->level.board[i][j]->setTitlesType(type);
    }

    std::unique_ptr<torvek::test::TestApp> app;
    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> keep;
};

// A spawned enemy sits on a ground cell centre seven cells or more from the start, running, above the tiles.
void expectSpawnedWell(GameScene* scene, BaseEnemy* enemy) {
    const engine::Vec2 p = enemy->getPosition();
    const int i = static_cast<int>(p.x / 34);
    const int j = static_cast<int>(p.y / 34);
    EXPECT_EQ(p, centre(i, j));
    EXPECT_GE(p.distance(kStartCentre), 238);
    EXPECT_EQ(scene->level.board[i][j]->getTitlesType(), titleEmpty) << "cell " << i << "," << j;
    EXPECT_TRUE(enemy->getEnemyRun());
    EXPECT_EQ(enemy->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(enemy->getGlobalZOrder(), 4);
    EXPECT_EQ(enemy->getParent(), scene->level.boardLayer);
}

class EnemySceneTest : public ::testing::Test {
  protected:
    LevelRun run{1, 7};
    GameScene* scene = run.scene;
};

}  // namespace

TEST_F(EnemySceneTest, LevelStartSpawnsTheFileCountsInKindOrder) {
    // The first level holds only zindles, as many as its file says.
    const int32_t zindles = scene->levelFile.enemyQuantity[enemyZindle];
    ASSERT_GE(zindles, 1);
    ASSERT_EQ(scene->level.enemies.size(), static_cast<size_t>(zindles));
    for (BaseEnemy* enemy : scene->level.enemies) {
        EXPECT_EQ(enemy->getEnemyType(), enemyZindle);
        expectSpawnedWell(scene, enemy);
    }

    run.clearEnemies();
    const int32_t counts[7] = {1, 0, 2, 0, 1, 0, 1};
    std::copy(std::begin(counts), std::end(counts), scene->levelFile.enemyQuantity);
    scene->levelEnemies.initTotalEnemy(scene->levelFile.enemyQuantity);
    const enemyType expected[] = {enemyZindle, enemyMulpo, enemyMulpo, enemyWispen, enemyTazzle};
    ASSERT_EQ(scene->level.enemies.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(scene->level.enemies[k]->getEnemyType(), expected[k]);
        expectSpawnedWell(scene, scene->level.enemies[k]);
    }
    EXPECT_EQ(scene->level.enemies[1]->getEnemyPoint(), 400);
    EXPECT_FLOAT_EQ(scene->level.enemies[1]->getEnemySpeed(), 80);

    run.clearEnemies();
    std::fill(std::begin(scene->levelFile.enemyQuantity), std::end(scene->levelFile.enemyQuantity), 0);
    scene->levelFile.enemyQuantity[3] = -2;
    scene->levelEnemies.initTotalEnemy(scene->levelFile.enemyQuantity);
    EXPECT_TRUE(scene->level.enemies.empty());
}

TEST_F(EnemySceneTest, SpawnPointsAreGroundCellCentresSevenCellsFromTheStart) {
    for (int k = 0; k < 300; ++k) {
        const engine::Vec2 p = scene->levelEnemies.getPosForEnemy();
        const int i = static_cast<int>(p.x / 34);
        const int j = static_cast<int>(p.y / 34);
        ASSERT_EQ(p, centre(i, j));
        ASSERT_GE(p.distance(kStartCentre), 238);
        ASSERT_EQ(scene->level.board[i][j]->getTitlesType(), titleEmpty) << "cell " << i << "," << j;
    }
}

// With the ground bricked over, the search for a spawn point still ends: on the only far ground cell, else
// nowhere, and then no enemy is made; a level left without enemies can still be completed.
TEST_F(EnemySceneTest, SpawnPointEndsOnACrowdedBoard) {
    const engine::Vec2 nowhere(kParkedCoord, kParkedCoord);
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> ground;
        engine::Vec2 expected;
    } cases[] = {
        {"one far cell", {{1, 1}, {2, 1}, {20, 9}}, centre(20, 9)},
        {"only near cells", {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 1}, {1, 4}}, nowhere},
        {"no ground", {}, nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.clearEnemies();
        run.fillGround(titleBrick);
        for (auto [i, j] : c.ground) scene->level.board[i][j]->setTitlesType(titleEmpty);
        EXPECT_EQ(scene->levelEnemies.getPosForEnemy(), c.expected);
        scene->levelEnemies.initSpecifiedEnemy(enemySkivo, 2);
        scene->levelEnemies.handleTimeOver();
        EXPECT_EQ(scene->level.enemies.size(), c.expected == nowhere ? 0u : 8u);
        for (BaseEnemy* enemy : scene->level.enemies) EXPECT_EQ(enemy->getPosition(), c.expected);
    }

    // Only near ground, so nothing was spawned: the open door completes the level.
    scene->level.door->setPosition(centre(3, 1));
    scene->level.door->setVisible(true);
    scene->level.doorRect = scene->level.door->getBoundingBox();
    scene->level.board[3][1]->setTitlesType(titleEmpty);
    scene->level.player->setPosition(centre(3, 1));
    run.app->step();
    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_EQ(scene->progress.gameLevel, 2) << "the level is complete";
}

TEST_F(EnemySceneTest, TimeOverAddsSixQuorbToTheLivingEnemies) {
    const std::vector<BaseEnemy*> living = scene->level.enemies;
    scene->levelEnemies.handleTimeOver();
    ASSERT_EQ(scene->level.enemies.size(), living.size() + 6);
    EXPECT_TRUE(std::equal(living.begin(), living.end(), scene->level.enemies.begin()));
    for (size_t k = living.size(); k < scene->level.enemies.size(); ++k) {
        EXPECT_EQ(scene->level.enemies[k]->getEnemyType(), enemyQuorb);
        expectSpawnedWell(scene, scene->level.enemies[k]);
    }
}

TEST_F(EnemySceneTest, DoorHitBringsThreeZindleOnTheDoorInRandomDirections) {
    run.clearEnemies();
    scene->level.door->setPosition(centre(7, 5));
    GameRandom::seed(11);
    const int draws[] = {GameRandom::next() % 4, GameRandom::next() % 4, GameRandom::next() % 4};
    GameRandom::seed(11);
    scene->levelEnemies.explodeDoorResult(0);
    ASSERT_EQ(scene->level.enemies.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        BaseEnemy* enemy = scene->level.enemies[k];
        EXPECT_EQ(enemy->getEnemyType(), enemyZindle);
        EXPECT_EQ(enemy->getPosition(), centre(7, 5));
        EXPECT_EQ(enemy->getDirection(), draws[k]);
        EXPECT_EQ(enemy->dirCommand, draws[k]);
        EXPECT_TRUE(enemy->getEnemyRun());
        EXPECT_FLOAT_EQ(enemy->getGlobalZOrder(), 4);
        EXPECT_EQ(enemy->getParent(), scene->level.boardLayer);
    }
}

TEST_F(EnemySceneTest, TouchingAnyListedEnemyKillsThePlayer) {
    run.clearEnemies();
    for (int kind = enemyZindle; kind <= enemyQuorb; ++kind)
        scene->levelEnemies.initSpecifiedEnemy(static_cast<enemyType>(kind), 1);
    ASSERT_EQ(scene->level.enemies.size(), 8u);
    scene->progress.countLife = 50;
    const engine::Vec2 at = centre(5, 5);
    scene->level.player->setPosition(at);
    // Both small squares are a third of a cell; apart by more than that, they do not touch.
    const float apart = 34.0f / 3 + 0.5f;
    for (BaseEnemy* enemy : scene->level.enemies) enemy->setPosition(at + engine::Vec2(apart, 0));
    scene->checkPlayerCollideEnemy(0);
    EXPECT_EQ(scene->progress.countLife, 50);

    for (BaseEnemy* enemy : scene->level.enemies) {
        SCOPED_TRACE(enemy->getEnemyType());
        const int before = scene->progress.countLife;
        enemy->setPosition(at + engine::Vec2(0, 34.0f / 3 - 0.5f));
        scene->checkPlayerCollideEnemy(0);
        EXPECT_EQ(scene->progress.countLife, before - 1);
        EXPECT_TRUE(scene->level.isPauseGame);
        scene->level.isPauseGame = false;
        enemy->setPosition(at + engine::Vec2(apart, 0));
    }

    // An enemy killed earlier in the frame has left the list and no longer touches.
    BaseEnemy* killed = scene->level.enemies.front();
    killed->setPosition(at);
    killed->enemyDying();
    scene->level.enemies.erase(scene->level.enemies.begin());
    const int before = scene->progress.countLife;
    scene->checkPlayerCollideEnemy(0);
    EXPECT_EQ(scene->progress.countLife, before);
}

TEST_F(EnemySceneTest, MissingFramesSpawnNothing) {
    run.clearEnemies();
    run.app->engine().frames().clear();
    scene->levelEnemies.initSpecifiedEnemy(enemySkivo, 2);
    scene->levelEnemies.handleTimeOver();
    scene->levelEnemies.explodeDoorResult(0);
    EXPECT_TRUE(scene->level.enemies.empty());
}

namespace {

// Plays the enemies of a level for a minute of fixed frames with the player standing at its start, and
// returns where they end. Every frame each enemy must stand on a line of the grid in a cell it may enter.
std::vector<engine::Vec2> enemiesAfterAMinute(int level, unsigned seed) {
    LevelRun run(level, seed);
    GameScene* scene = run.scene;
    // The scene's own step would end the level at the first touch; only the enemies are stepped here, with
    // everything else the frame runs (animations, timers).
    scene->unscheduleUpdate();
    EXPECT_FALSE(scene->level.enemies.empty());
    auto onGridLine = [](float v) {
        const float r = std::fmod(v - 17, 34.0f);
        return std::min(r, 34 - r) < 1e-3f;
    };
    for (int frame = 0; frame < 60 * 60; ++frame) {
        run.app->step();
        scene->levelEnemies.enemyMove(kFrame, scene->level.board, scene->level.player);
        for (BaseEnemy* enemy : scene->level.enemies) {
            const engine::Vec2 p = enemy->getPosition();
            const engine::Vec2 cell(std::floor(p.x / 34), std::floor(p.y / 34));
            if (!onGridLine(p.x) && !onGridLine(p.y)) {
                ADD_FAILURE() << "off the grid lines at " << p.x << "," << p.y << " in frame " << frame;
                return {};
            }
            if (!enemy->canMoveAtCoord(cell, scene->level.board)) {
                ADD_FAILURE() << "kind " << enemy->getEnemyType() << " inside cell " << cell.x << ","
                              << cell.y << " in frame " << frame;
                return {};
            }
        }
    }
    std::vector<engine::Vec2> positions;
    for (BaseEnemy* enemy : scene->level.enemies) positions.push_back(enemy->getPosition());
    return positions;
}

}  // namespace

TEST(EnemyLevelRun, SameSeedGivesTheSameEnemiesAfterAMinute) {
    const std::vector<engine::Vec2> first = enemiesAfterAMinute(90, 5);
    ASSERT_FALSE(first.empty());
    // The second run gets other heap addresses, so nothing may depend on where objects live.
    std::vector<std::unique_ptr<char[]>> shift;
    for (size_t size = 16; size < 4096; size = size * 3 / 2) shift.push_back(std::make_unique<char[]>(size));
    EXPECT_EQ(enemiesAfterAMinute(90, 5), first);
    EXPECT_NE(enemiesAfterAMinute(90, 6), first);
}

// Wandering, turning, chasing and the search, with every kind on a real board, allocate nothing: what they
// need is made with the enemy.
TEST(EnemyLevelRun, SteppingTheEnemiesAllocatesNothing) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "operator new is replaced elsewhere in this program";
    LevelRun run(90, 5);
    GameScene* scene = run.scene;
    scene->unscheduleUpdate();
    scene->levelEnemies.handleTimeOver();
    size_t allocations = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        run.app->step();
        AllocationCounter counter;
        scene->levelEnemies.enemyMove(kFrame, scene->level.board, scene->level.player);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

namespace {

// Where a screenshot goes: the folder named by TORVEK_SCREENSHOT_DIR, else the test's own data folder.
std::string screenshotPath(const std::string& dataDir, const char* name) {
    const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : dataDir.c_str()) + "/" + name;
}

// Pixels of the cell around a screen point that differ clearly between two captures.
int changedPixels(const engine::Image& a, const engine::Image& b, const engine::Vec2& at) {
    int changed = 0;
    for (int y = -14; y < 14; ++y) {
        for (int x = -14; x < 14; ++x) {
            const int px = static_cast<int>(at.x) + x;
            const int row = a.height - 1 - (static_cast<int>(at.y) + y);
            if (px < 0 || px >= a.width || row < 0 || row >= a.height) continue;
            const size_t k = (static_cast<size_t>(row) * a.width + px) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a.rgba[k + c] - b.rgba[k + c]) > 24) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

}  // namespace

// An early level and a late one, each shown half a second in: every enemy in view is drawn with its art over
// the board. Both views are kept, one above the other, as "enemies.png".
TEST(EnemyLevelRun, EnemiesShowOnTheBoardOfAnEarlyAndALateLevel) {
    engine::Image sheet;
    for (int level : {20, 90}) {
        SCOPED_TRACE(level);
        LevelRun run(level, 3, true);
        run.app->step(30);
        GameScene* scene = run.scene;
        const engine::Image shown = run.app->capture();
        ASSERT_FALSE(shown.empty());
        for (BaseEnemy* enemy : scene->level.enemies) enemy->setVisible(false);
        const engine::Image bare = run.app->capture();
        int inView = 0;
        for (BaseEnemy* enemy : scene->level.enemies) {
            const engine::Vec2 at = enemy->getPosition() + scene->level.boardLayer->getPosition();
            if (at.x < 17 || at.x > 800 - 17) continue;
            ++inView;
            EXPECT_GT(changedPixels(shown, bare, at), 150)
                << "kind " << enemy->getEnemyType() << " at " << at.x;
        }
        EXPECT_GT(inView, 0);

        if (sheet.empty()) {
            sheet.width = shown.width;
            sheet.height = 2 * shown.height;
        }
        sheet.rgba.insert(sheet.rgba.end(), shown.rgba.begin(), shown.rgba.end());
        if (level == 90) {
            EXPECT_TRUE(sheet.savePng(screenshotPath(run.app->dataDir(), "enemies.png")));
        }
    }
}
