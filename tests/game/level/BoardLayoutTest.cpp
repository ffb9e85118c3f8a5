/*
 * Checks how a level's board is laid out and read back: the rocks, the random bricks, the hidden
 * door and the counts in a level file. The tests start from the scene the fixture has built, some
 * empty it with clearBoard, then they run one layout step and look at the tiles. Random layouts
 * run under fixed seeds and bursts are timed in counted frames. The level file test redirects the
 * engine's shared resource root, so it has to put the old one back at its end.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/resources/Files.h"
#include "game/level/LevelFixture.h"
#include "model/GameRandom.h"

namespace {

// The player's corner cell and its two open neighbours, which a layout must leave free so that the
// player can move; the cell diagonally between them, (2, 2), is a rock.
bool isStartCell(int i, int j) {
    return (i == 1 && j == 1) || (i == 1 && j == 2) || (i == 2 && j == 1);
}

}  // namespace

TEST_F(LevelTest, RocksFrameTheBoardAndStandOnEveryEvenCell) {
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            const bool rock = i == 0 || i == 24 || j == 0 || j == 12 || (i % 2 == 0 && j % 2 == 0);
            EXPECT_EQ(tile(i, j)->getTitlesType() == titleRock, rock) << i << "," << j;
            EXPECT_EQ(tile(i, j)->getIndexInBoard(), engine::Vec2(i, j));
            EXPECT_EQ(tile(i, j)->getPosition(), engine::Vec2(34 * i + 17, 34 * j + 17));
        }
    }
    // The frame takes 2 * 25 + 2 * 13 - 4 = 72 cells, and the 11 even columns by 5 even rows
    // inside it give 55 pillars.
    EXPECT_EQ(countTiles(titleRock), 72 + 55);
    EXPECT_EQ(tile(1, 1)->getTitlesType(), titleEmpty);
    EXPECT_EQ(tile(1, 2)->getTitlesType(), titleEmpty);
    EXPECT_EQ(tile(2, 1)->getTitlesType(), titleEmpty);
    EXPECT_FALSE(tile(1, 1)->isVisible());
    EXPECT_TRUE(tile(2, 2)->isVisible());
}

TEST_F(LevelTest, BrickLayoutPlacesTheCountAndKeepsTheStartFree) {
    struct Case {
        int count, fewest, most;
    };
    // Of 25 * 13 = 325 cells, 127 are rock and 3 are start cells, so at most 195 can hold a brick.
    // A count of 198 must fill them all, while 500 and -1 may end up to two short. A count of 50
    // may end up to three short but must not be exceeded.
    for (Case c : {Case{50, 47, 50}, Case{198, 195, 195}, Case{500, 193, 195}, Case{-1, 193, 195}}) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            clearBoard();
            GameRandom::seed(seed);
            scene->initBrickLayout(c.count);
            const int bricks = countTiles(titleBrick);
            EXPECT_GE(bricks, c.fewest) << "count " << c.count << " seed " << seed;
            EXPECT_LE(bricks, c.most) << "count " << c.count << " seed " << seed;
            EXPECT_EQ(countTiles(titleRock), 127);
            for (int i = 0; i < kBoardColumns; ++i)
                for (int j = 0; j < kBoardRows; ++j) {
                    if (isStartCell(i, j)) {
                        EXPECT_EQ(tile(i, j)->getTitlesType(), titleEmpty);
                    }
                }
        }
    }
}

TEST_F(LevelTest, BricksBlockAndBurstLikeBricks) {
    clearBoard();
    Titles* brick = tile(3, 1);
    brick->setTitlesType(titleBrick);
    EXPECT_TRUE(brick->isVisible());
    EXPECT_EQ(brick->getEnableThroughCode(), 1);
    EXPECT_TRUE(brick->getExplosiveStatus());
    EXPECT_EQ(brick->getTileRect(), engine::Rect(102, 34, 34, 34));

    brick->brickExplode();
    app.step(60);  // 1.0 s of the 1.05 s burst: still a brick
    EXPECT_EQ(brick->getTitlesType(), titleBrick);
    // This makes 66 frames, past the 63 that 1.05 s take at 60 frames a second.
    app.step(6);
    EXPECT_EQ(brick->getTitlesType(), titleEmpty);
    EXPECT_FALSE(brick->isVisible());
    EXPECT_EQ(brick->getEnableThroughCode(), 0);
    EXPECT_FALSE(brick->getExplosiveStatus());
}

// A brick told to burst while it bursts keeps its first burst, and a tile that is no brick ignores it.
TEST_F(LevelTest, ABrickBurstsOnce) {
    clearBoard();
    Titles* brick = tile(3, 1);
    brick->setTitlesType(titleBrick);
    brick->brickExplode();
    app.step(30);
    brick->brickExplode();
    app.step(33);  // 1.05 s of the first burst are 63 frames after the one it began in
    EXPECT_EQ(brick->getTitlesType(), titleBrick);
    // Frame 64 ends the first burst. Had the second call at frame 30 begun the burst again, the
    // tile would still be a brick here.
    app.step();
    EXPECT_EQ(brick->getTitlesType(), titleEmpty) << "the first burst decides";

    // The burst tile is ground by now and serves as the empty case. 70 frames outlast a whole
    // burst, so a burst wrongly begun would have changed the tile's type by then.
    for (TitlesType type : {titleEmpty, titleRock}) {
        Titles* other = type == titleEmpty ? brick : tile(0, 0);
        other->brickExplode();
        app.step(70);
        EXPECT_EQ(other->getTitlesType(), type);
        EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    }
}

TEST(BoardGeometry, CellOfAPointCutsTowardZeroSoEdgesBelongAboveAndRight) {
    struct Case {
        engine::Vec2 point, cell;
    };
    // A cell is the coordinate over 34 with the fraction dropped: 67.9 / 34 = 1.997 gives row 1,
    // while 68 gives exactly 2.
    for (Case c : {Case{{34, 0}, {1, 0}}, Case{{33.99f, 33.99f}, {0, 0}}, Case{{51, 51}, {1, 1}},
                   Case{{68, 67.9f}, {2, 1}}, Case{{799, 407}, {23, 11}}, Case{{816, 408}, {24, 12}}}) {
        EXPECT_EQ(GameUtility::getCellOfPoint(c.point), c.cell) << c.point.x << "," << c.point.y;
    }
}

TEST_F(LevelTest, DoorHidesUnderABrick) {
    ASSERT_NE(scene->level.door, nullptr);
    EXPECT_FALSE(scene->level.door->isVisible());
    const engine::Vec2 cell = GameUtility::getCellOfPoint(scene->level.door->getPosition());
    EXPECT_EQ(tile(int(cell.x), int(cell.y))->getTitlesType(), titleBrick);
    EXPECT_EQ(scene->level.door->getPosition(), centre(int(cell.x), int(cell.y)));
    EXPECT_TRUE(scene->level.doorRect.containsPoint(scene->level.door->getPosition()));
    EXPECT_FLOAT_EQ(scene->level.doorRect.size.width, 34);
}

TEST_F(LevelTest, DoorSearchEndsWithOneBrickOrNone) {
    clearBoard();
    tile(5, 3)->setTitlesType(titleBrick);
    scene->initDoor();
    EXPECT_EQ(scene->level.door->getPosition(), centre(5, 3));

    // With no brick to hide under, initDoor has to lay one itself, away from the start cells,
    // instead of searching without end.
    clearBoard();
    scene->initDoor();
    ASSERT_EQ(countTiles(titleBrick), 1);
    const engine::Vec2 cell = GameUtility::getCellOfPoint(scene->level.door->getPosition());
    EXPECT_EQ(tile(int(cell.x), int(cell.y))->getTitlesType(), titleBrick);
    EXPECT_FALSE(isStartCell(int(cell.x), int(cell.y)));
}

TEST_F(LevelTest, LevelFileCountsReadAsTextAndMissingFilesReadAsZero) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(app.dataDir()) / "levels";
    fs::create_directories(root / "GameLevel");
    std::ofstream(root / "GameLevel" / "GameLevel1.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>max_brick_quantity</key><string>3</string><key>utility_type</key><integer>5</integer>"
           "<key>zindle_quantity</key><integer>4</integer><key>pass_quantity</key><string>2</string>"
           "</dict></plist>\n";
    engine::Files& files = engine::Engine::get().files();
    // A copy, since the root is replaced on the next line and the old value is needed at the end.
    const std::string realRoot = files.getResourceRoot();
    files.setResourceRoot(root.string());

    scene->progress.gameLevel = 1;
    scene->loadGame();
    EXPECT_EQ(scene->levelFile.maxBrickQuantity, 3);
    EXPECT_EQ(scene->levelFile.levelUtilityType, 5);
    // The first entry is the zindle count and the last the pass count; kinds the file leaves out
    // read as 0.
    const int expected[7] = {4, 0, 0, 0, 0, 0, 2};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(scene->levelFile.enemyQuantity[k], expected[k]) << k;

    // Level 2 has no file under this root, so the 3, 5, 4 and 2 read for level 1 must be
    // overwritten with zeros, not kept.
    scene->progress.gameLevel = 2;
    scene->loadGame();
    EXPECT_EQ(scene->levelFile.maxBrickQuantity, 0);
    EXPECT_EQ(scene->levelFile.levelUtilityType, 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(scene->levelFile.enemyQuantity[k], 0) << k;
    files.setResourceRoot(realRoot);
}
