/*
 * Plays whole sessions from the menu through levels, deaths, the offer and the cards, checking the
 * running scene against what was stored. The first test keeps one app alive from a new game to
 * giving up and into a fresh game. The second runs two worlds in turn over one data directory, so
 * the second can know the first's progress only from the stored data. After each start or stage
 * change the tests read the level number as text and then look at the game now in `scene`.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "OutcomeFixture.h"

using outcomes::OutcomeTest;

namespace {

const engine::Vec2 kNewGameButton(400, 200);
const engine::Vec2 kContinueButton(400, 120);
const engine::Vec2 kVideoButton(400, 225);
const engine::Vec2 kGiveUpButton(600, 330);

using GameFlowTest = OutcomeTest;

TEST_F(GameFlowTest, FromTheMenuThroughDeathsTheRewardAndGivingUpBackToAFreshGame) {
    // Without an answer from the host a finished level would wait at the ad gate, so this reply,
    // that no ad can be shown, is in place before the launch.
    app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    app.launch();
    ASSERT_EQ(startFromMenu(kNewGameButton), "1");
    EXPECT_EQ(scene->progress.gameLevel, 1);
    EXPECT_EQ(scene->progress.countLife, 2);

    completeLevel();
    EXPECT_EQ(nextStage(), "2");
    EXPECT_EQ(scene->progress.gameLevel, 2);
    EXPECT_EQ(scene->progress.countLife, 3);

    // The level is lost until the spare lives run out: three replays, then the offer.
    int deaths = 0;
    // Starting from 3 lives, the deaths leave 2, 1, 0 and then -1, which ends the loop. The level
    // is therefore replayed three times, and the fourth death brings the offer.
    while (true) {
        scene->handlePlayerDie();
        ++deaths;
        if (scene->progress.countLife < 0) break;
        ASSERT_EQ(nextStage(), "2");
        EXPECT_EQ(scene->progress.countLife, 3 - deaths);
        // Stops a game that never runs out of lives from looping forever.
        ASSERT_LT(deaths, 5);
    }
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(offerShown());

    app.bridgePeer().answerOnce("showRewardedVideoAd", "getRewardFromAd");
    // The panel needs time to zoom in before its buttons are tapped at their final places.
    app.stepSeconds(0.8f);
    app.tap(kVideoButton);
    app.step();
    EXPECT_EQ(nextStage(), "2");
    // The reward lifts the count from -1 to 0, so the very next death brings the offer again.
    EXPECT_EQ(scene->progress.countLife, 0);

    scene->handlePlayerDie();
    ASSERT_TRUE(offerShown());
    app.stepSeconds(0.8f);
    app.tap(kGiveUpButton);
    app.step();
    ASSERT_NE(runningCard(), nullptr);
    EXPECT_EQ(runningCard()->getTypePopup(), popupGameOver);
    ASSERT_GT(secondsUntil([&] { return runningMenu() != nullptr; }, 6), 0);
    EXPECT_EQ(stored("is_save_game"), 0);

    keepScene = nullptr;
    EXPECT_EQ(startFromMenu(kContinueButton), "1");
    EXPECT_EQ(scene->progress.gameLevel, 1);
    EXPECT_EQ(scene->progress.countLife, 2);
    EXPECT_EQ(scene->progress.gameScore, 0);
    // The best level outlives the game that reached it, although the new game starts at level 1.
    EXPECT_EQ(stored("game_high_level"), 2);
}

// Quitting halfway through level 3 and starting the app again over the same data.
class RestartTest : public ::testing::Test {
  protected:
    RestartTest() {
        // The process id keeps test processes that run at the same time out of each other's data.
        dir = (std::filesystem::temp_directory_path() / ("torvek-restart-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
    }
    ~RestartTest() override { std::filesystem::remove_all(dir); }

    std::string dir;
};

torvek::test::TestAppOptions overData(const std::string& dataDir) {
    torvek::test::TestAppOptions o;
    o.dataDir = dataDir;
    return o;
}

TEST_F(RestartTest, ContinueReplaysLevel3WithWhatLevel2Left) {
    int score = 0, lives = 0, bombs = 0, length = 0;
    bool wall = false;
    {
        // The enclosing block destroys this world before the second one opens the same directory.
        outcomes::OutcomeWorld first(overData(dir));
        first.app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen",
                                      R"({"isCanShow":"false"})");
        outcomes::OutcomeWorld::Save save;
        save.level = 2;
        save.utilityFinished = 1;
        save.score = 1200;
        save.lives = 1;
        save.bombs = 2;
        save.length = 3;
        save.wall = 1;
        first.storeSave(save);
        first.app.launch();
        ASSERT_EQ(first.startFromMenu(kContinueButton), "2");
        ASSERT_EQ(first.scene->progress.gameLevel, 2);
        first.scene->updateScore(350);
        first.completeLevel();
        // The values are copied between completion and level 3, since the points added there must
        // not count.
        score = first.scene->progress.gameScore;
        lives = first.scene->progress.countLife;
        bombs = first.scene->progress.usableBombNumber;
        length = first.scene->progress.bombExplodingLength;
        wall = first.scene->progress.isThroughWall;
        ASSERT_EQ(first.nextStage(), "3");
        first.scene->updateScore(5000);
        first.app.stepSeconds(2);
    }
    // 1200 saved points plus 350 earned in level 2; the life is 1 plus 1 for completing it.
    EXPECT_EQ(score, 1550);
    EXPECT_EQ(lives, 2);

    outcomes::OutcomeWorld second(overData(dir));
    second.app.launch();
    EXPECT_EQ(second.startFromMenu(kContinueButton), "3");
    GameScene* level = second.scene;
    EXPECT_EQ(level->progress.gameLevel, 3);
    EXPECT_EQ(level->progress.gameScore, score) << "the points of the unfinished level are gone";
    EXPECT_EQ(level->progress.countLife, lives);
    EXPECT_EQ(level->progress.usableBombNumber, bombs);
    EXPECT_EQ(level->progress.bombExplodingLength, length);
    EXPECT_EQ(level->progress.isThroughWall, wall);
    EXPECT_EQ(level->progress.utilityLevelFinished, 2);
}

}  // namespace
