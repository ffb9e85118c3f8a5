#include <cstdlib>
#include <string>

#include "BombSceneFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Image.h"

namespace {

torvek::test::TestAppOptions drawingOptions() {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    return options;
}

// Where a screenshot goes: the folder named by TORVEK_SCREENSHOT_DIR, else the test's own data folder.
std::string screenshotPath(const std::string& dataDir, const char* name) {
    const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : dataDir.c_str()) + "/" + name;
}

// How many pixels of the 34-point cell differ between two captures of the same view.
int changedPixels(const engine::Image& a, const engine::Image& b, float left, float bottom) {
    int changed = 0;
    for (int y = 2; y < 32; ++y) {
        for (int x = 2; x < 32; ++x) {
            const int px = static_cast<int>(left) + x;
            const int row = a.height - 1 - (static_cast<int>(bottom) + y);
            const size_t at = (static_cast<size_t>(row) * a.width + px) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a.rgba[at + c] - b.rgba[at + c]) > 24) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

}  // namespace

using BombPlayTest = BombSceneTest;

// Space lays the bomb; the player walks up and round the corner out of reach; the brick beside the bomb
// bursts and the bomb's cell is free again 3.6 s after laying.
TEST_F(BombPlayTest, LaidFromTheKeyboardItBurstsTheBrickBesideIt) {
    brick(2, 1);
    testApp.key(engine::KeyCode::Space);
    ASSERT_EQ(scene->blasts.activeBombs.size(), 1u);
    Bomb* bomb = scene->blasts.activeBombs.front();
    int frames = 0;

    testApp.press(engine::KeyCode::Up);
    while (scene->level.player->getPositionY() < centre(1, 3).y && frames < 120) testApp.step(), ++frames;
    testApp.release(engine::KeyCode::Up);
    testApp.press(engine::KeyCode::Right);
    while (scene->level.player->getPositionX() < centre(2, 3).x && frames < 180) testApp.step(), ++frames;
    testApp.release(engine::KeyCode::Right);
    ASSERT_LT(frames, 180) << "the player did not get round the corner";
    EXPECT_EQ(GameUtility::getCellOfPoint(scene->level.player->getPosition()), engine::Vec2(2, 3));

    testApp.step(213 - frames);  // 3.55 s after laying
    EXPECT_TRUE(bomb->getAlreadyExploded());
    EXPECT_TRUE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_GT(tile(2, 1)->getNumberOfRunningActions(), 0u);  // bursting, and still in the way
    EXPECT_EQ(tile(2, 1)->getTitlesType(), titleBrick);
    testApp.step(6);  // 3.65 s
    EXPECT_FALSE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(scene->blasts.activeBombCount, 0);
    testApp.stepSeconds(0.7f);  // 4.35 s: the burst of 1.05 s is over
    EXPECT_EQ(tile(2, 1)->getTitlesType(), titleEmpty);
    EXPECT_FALSE(scene->level.player->getPlayerDeadStatus());
}

class BombScreenTest : public BombSceneTest {
  protected:
    BombScreenTest() : BombSceneTest(drawingOptions()) {}

    // The screen's lower-left corner of a board cell (the board scrolls sideways only).
    engine::Vec2 onScreen(int i, int j) const {
        return {scene->level.boardLayer->getPositionX() + 34.0f * i, 34.0f * j};
    }
};

// Mid-blast the flame covers every cell of the cross, the bomb's own included, and nothing beside it.
TEST_F(BombScreenTest, BlastShowsAsOneCross) {
    for (auto [i, j] : {std::pair{9, 5}, {5, 9}, {3, 7}, {9, 9}, {11, 3}}) brick(i, j);
    brick(5, 3);  // stops the down arm after one cell
    scene->progress.bombExplodingLength = 2;
    scene->progress.isControlBomb = true;
    Bomb* bomb = layAt(5, 5);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(1, 5));
    bomb->setVisible(false);  // compare against the bare board
    testApp.step(2);
    const engine::Image before = testApp.capture();
    ASSERT_FALSE(before.empty());
    bomb->setVisible(true);

    scene->explodingCommand(bomb);
    testApp.step(12);  // the second and third pictures
    const engine::Image during = testApp.capture();
    ASSERT_TRUE(testApp.screenshot(screenshotPath(testApp.dataDir(), "blast.png")));

    const std::pair<int, int> flame[] = {{5, 5}, {4, 5}, {3, 5}, {6, 5}, {7, 5}, {5, 6}, {5, 7}, {5, 4}};
    const std::pair<int, int> clear[] = {{5, 2}, {8, 5}, {6, 6}, {4, 4}, {6, 4}};
    for (auto [i, j] : flame) {
        const engine::Vec2 at = onScreen(i, j);
        EXPECT_GT(changedPixels(before, during, at.x, at.y), 450) << "cell " << i << "," << j;
    }
    for (auto [i, j] : clear) {
        const engine::Vec2 at = onScreen(i, j);
        EXPECT_LT(changedPixels(before, during, at.x, at.y), 60) << "cell " << i << "," << j;
    }
}

// A blast bursts the bricks over the door and the power-up; once the bursts are over both show on the board.
TEST_F(BombScreenTest, BurstBricksUncoverDoorAndPowerUp) {
    for (auto [i, j] : {std::pair{5, 1}, {7, 3}, {3, 5}, {9, 1}, {1, 7}}) brick(i, j);
    brick(3, 1);
    brick(1, 3);
    scene->level.door->setPosition(centre(3, 1));
    scene->level.doorRect = scene->level.door->getBoundingBox();
    engine::RefPtr<PlayerUtility> item = PlayerUtility::create(utilityBombStretch);
    ASSERT_NE(item, nullptr);
    item->setVisible(false);
    item->setPosition(centre(1, 3));
    scene->addElement(item.get());
    item->setGlobalZOrder(1);
    scene->level.playerUtility = item.get();
    scene->progress.bombExplodingLength = 2;
    scene->progress.isControlBomb = true;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(5, 5));

    scene->explodingCommand(bomb);
    testApp.stepSeconds(1.3f);
    EXPECT_TRUE(scene->level.door->isVisible());
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(tile(3, 1)->getTitlesType(), titleEmpty);
    EXPECT_EQ(tile(1, 3)->getTitlesType(), titleEmpty);
    ASSERT_TRUE(testApp.screenshot(screenshotPath(testApp.dataDir(), "door.png")));
}
