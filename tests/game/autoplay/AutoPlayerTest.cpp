#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "../enemies/AllocationCounter.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/CarriedProgress.h"
#include "autoplay/Planner.h"
#include "bombs/PlayerUtility.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "support/TestApp.h"

namespace {

using autoplay::BoardView;
using autoplay::Ground;

// A board of open ground walled by rock, the player on the centre of (column, row).
BoardView openBoard(int column, int row) {
    BoardView v;
    for (int i = 0; i < kBoardColumns; ++i)
        for (int j = 0; j < kBoardRows; ++j)
            v.ground[i][j] = (i == 0 || j == 0 || i == kBoardColumns - 1 || j == kBoardRows - 1 ||
                              (i % 2 == 0 && j % 2 == 0))
                                 ? Ground::rock
                                 : Ground::open;
    v.playerX = kCellSize * column + kCellSize / 2;
    v.playerY = kCellSize * row + kCellSize / 2;
    return v;
}

// Launches the app on an unrecorded level played by the autoplayer.
GameScene* startLevel(torvek::test::TestApp& app, int level, uint32_t seed) {
    GameScene* game = nullptr;
    app.launch([level, seed, &game](TorvekApp& torvek) {
        AppServices& services = torvek.services();
        engine::RefPtr<engine::Scene> scene =
            GameScene::createUnrecordedScene(services, autoplay::carriedProgress(level), seed);
        game = static_cast<GameScene*>(services.levelScreen.running);
        game->addChild(AutoPlayer::create(game->level, game->progress, game->blasts, *game).get());
        return scene;
    });
    return game;
}

}  // namespace

// The planner keeps the player out of its own bomb's reach and out of dead ends it could not leave in time.
TEST(AutoplayPlanner, LaysOnlyWithAWayOutAndLeavesTheBlast) {
    // In a pocket of three cells closed by bricks, with a long blast: no way out, so no bomb.
    BoardView pocket = openBoard(1, 1);
    for (int i = 1; i < kBoardColumns - 1; ++i)
        for (int j = 1; j < kBoardRows - 1; ++j)
            if (pocket.ground[i][j] == Ground::open) pocket.ground[i][j] = Ground::brick;
    pocket.ground[1][1] = pocket.ground[2][1] = pocket.ground[1][2] = Ground::open;
    pocket.blastLength = 3;
    autoplay::Planner planner;
    for (int f = 0; f < 5; ++f) EXPECT_FALSE(planner.decide(pocket).layBomb) << "frame " << f;

    // The same pocket, the player beside the brick at (3, 1) with a blast of 1: (1, 2) is out of its reach,
    // so the bomb is laid.
    BoardView corner = pocket;
    corner.blastLength = 1;
    corner.playerX = kCellSize * 2 + kCellSize / 2;
    autoplay::Planner layer;
    EXPECT_TRUE(layer.decide(corner).layBomb);

    // Standing on a bomb about to burst: the player walks away, not stays.
    BoardView onBomb = openBoard(5, 5);
    onBomb.bombs[0] = autoplay::SeenBomb{5, 5, 60, false};
    onBomb.bombCount = 1;
    onBomb.bombsFree = 0;
    autoplay::Planner runner;
    const autoplay::Command c = runner.decide(onBomb);
    EXPECT_NE(c.walk, moveNone);
    EXPECT_FALSE(c.layBomb);

    // Beside an enemy on open ground, the player steps away from it.
    BoardView chased = openBoard(5, 5);
    chased.enemies[0] = autoplay::SeenEnemy{
        kCellSize * 6 + kCellSize / 2, kCellSize * 5 + kCellSize / 2, 90, false, true, moveLeft};
    chased.enemyCount = 1;
    chased.bombsFree = 0;
    autoplay::Planner fleer;
    EXPECT_NE(fleer.decide(chased).walk, moveRight);
}

// The player sees the door and the power-up only once their brick bursts, plays a real level to its end and
// allocates nothing while it plays (counted at malloc, SDL included).
TEST(AutoPlayer, SeesOnlyWhatShowsAndPlaysWithoutAllocating) {
    torvek::test::TestApp app;
    GameScene* game = startLevel(app, 3, 7);
    app.step(2);
    AutoPlayer* player = nullptr;
    for (engine::Node* child : game->getChildren())
        if (auto* p = dynamic_cast<AutoPlayer*>(child)) player = p;
    ASSERT_TRUE(player);
    ASSERT_TRUE(game->level.door && game->level.playerUtility);
    EXPECT_FALSE(player->lastView().doorShown);
    EXPECT_FALSE(player->lastView().powerUpShown);

    // The autoplayer thinks here, between the frames, so that only its own allocations are counted: what the
    // level does with its commands is the same as for the keys, counted by the frame allocation tests.
    player->unscheduleUpdate();
    size_t allocations = 0;
    bool sawDoorHidden = false;
    for (int f = 0; f < 60 * 150 && game->unrecordedEnd == GameScene::UnrecordedEnd::playing; ++f) {
        {
            autoplay::Command command;
            {
                AllocationCounter counter;
                command = player->think();
                if (f >= 60) allocations += counter.count();
            }
            // What it saw is what shows at this frame.
            EXPECT_TRUE(game->level.door->isVisible() || !player->lastView().doorShown);
            EXPECT_TRUE(game->level.playerUtility->isVisible() || !player->lastView().powerUpShown);
            player->act(command);
        }
        app.step();
        sawDoorHidden = sawDoorHidden || !game->level.door->isVisible();
    }
    EXPECT_TRUE(sawDoorHidden);
    EXPECT_NE(game->unrecordedEnd, GameScene::UnrecordedEnd::playing) << "the level ended";
    EXPECT_TRUE(!AllocationCounter::works() || allocations == 0u) << allocations << " allocations";
}

namespace {

// Every file of the data directory with its contents.
std::map<std::string, std::string> filesOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

}  // namespace

// Thirty seconds without input on the menu bring the demo, played by the autoplayer; a key brings the menu
// back at once, and the demo has written nothing: settings, saved game, counters and all.
TEST(MenuDemo, ComesAfterThirtyIdleSecondsLeavesAtAKeyAndStoresNothing) {
    torvek::test::TestApp app;
    TorvekApp& torvek = app.launch();
    app.stepSeconds(2);
    const engine::Scene* menu = app.runningScene();
    const auto before = filesOf(app.dataDir());
    app.stepSeconds(25);
    EXPECT_EQ(app.runningScene(), menu) << "no demo before thirty seconds";
    EXPECT_EQ(torvek.services().levelScreen.running, nullptr);
    app.stepSeconds(6);
    auto* demo = static_cast<GameScene*>(torvek.services().levelScreen.running);
    ASSERT_NE(demo, nullptr) << "the demo plays";
    EXPECT_TRUE(demo->isUnrecorded);
    app.stepSeconds(40);  // bombs, bursts, perhaps the end of the level
    app.key(engine::KeyCode::Space);
    app.step(2);
    EXPECT_EQ(torvek.services().levelScreen.running, nullptr) << "back on the menu";
    EXPECT_NE(app.runningScene(), nullptr);
    app.stepSeconds(1);
    EXPECT_EQ(filesOf(app.dataDir()), before);
}
