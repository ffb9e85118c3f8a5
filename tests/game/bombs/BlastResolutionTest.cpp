#include <algorithm>
#include <ostream>
#include <vector>

#include "BombSceneFixture.h"
#include "enemies/EnemyKinds.h"

using BlastResolutionTest = BombSceneTest;

// Laying: one bomb at a time by default, none on a bomb or in a brick's cell, and the fuse of 3.2 s.
TEST_F(BlastResolutionTest, LaysWithinTheLimitAndFreesTheCellWhenTheBlastEnds) {
    scene->progress.isNonExploding = true;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(audio().countPlays("put-bomb.wav"), 1);
    EXPECT_EQ(bomb->getPosition(), centre(1, 1));
    EXPECT_EQ(bomb->getExplodingPriority(), 1);
    EXPECT_TRUE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_FALSE(utility().isPosBombAlreadyUsedByIndex(3, 1));

    // The limit is tested first: no sound and no bomb.
    EXPECT_EQ(layAt(3, 1), nullptr);
    EXPECT_EQ(audio().countPlays("put-bomb.wav"), 1);

    run(3.1f);
    EXPECT_FALSE(bomb->getAlreadyExploded());
    run(0.2f);  // 3.3 s: the blast shows, and its cell stays taken
    EXPECT_TRUE(bomb->getAlreadyExploded());
    EXPECT_EQ(scene->blasts.explodingBombs, std::vector<Bomb*>{bomb});
    EXPECT_TRUE(scene->blasts.activeBombs.empty());
    EXPECT_TRUE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_EQ(layAt(3, 1), nullptr);
    run(0.2f);  // 3.5 s
    EXPECT_TRUE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    run(0.15f);  // 3.65 s: over
    EXPECT_FALSE(utility().isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_TRUE(scene->blasts.explodingBombs.empty());
    EXPECT_EQ(scene->blasts.activeBombCount, 0);
    EXPECT_NE(layAt(3, 1), nullptr);
}

TEST_F(BlastResolutionTest, RefusesABombOnABombOrInABrick) {
    scene->progress.usableBombNumber = 3;
    ASSERT_NE(layAt(1, 1), nullptr);
    EXPECT_EQ(layAt(1, 1), nullptr);
    EXPECT_EQ(audio().countPlays("put-bomb.wav"), 2);  // the sound plays all the same

    brick(3, 1);
    EXPECT_EQ(layAt(3, 1), nullptr);
    EXPECT_EQ(audio().countPlays("put-bomb.wav"), 3);
    EXPECT_EQ(scene->blasts.activeBombCount, 1);
    EXPECT_FALSE(utility().isPosBombAlreadyUsedByIndex(3, 1));

    scene->level.isPauseGame = true;
    EXPECT_EQ(layAt(5, 1), nullptr);
    EXPECT_EQ(audio().countPlays("put-bomb.wav"), 3);
}

// Length 2 at (3, 1) with a brick at (5, 1) and the wall below: arms (2, 1, 2, 0); the brick bursts, the wall
// does not, and the brick turns to ground once its 1.05 s burst is over.
TEST_F(BlastResolutionTest, MeasuresArmsAgainstBricksAndRocks) {
    scene->progress.bombExplodingLength = 2;
    scene->progress.isControlBomb = true;
    brick(5, 1);
    Bomb* bomb = layAt(3, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(9, 1));

    const std::array<int32_t, 4> arms = scene->blasts.checkDirLenExplosion(bomb);
    EXPECT_EQ(arms, (std::array<int32_t, 4>{2, 1, 2, 0}));
    EXPECT_EQ(bomb->getExplodedTitles(), std::vector<Titles*>{tile(5, 1)});

    scene->explodingCommand(bomb);
    frame();
    EXPECT_EQ(tile(5, 1)->getTitlesType(), titleBrick);  // still blocks while it bursts
    EXPECT_EQ(tile(3, 0)->getTitlesType(), titleRock);
    run(1.0f);
    EXPECT_EQ(tile(5, 1)->getTitlesType(), titleBrick);
    run(0.1f);
    EXPECT_EQ(tile(5, 1)->getTitlesType(), titleEmpty);
    EXPECT_FALSE(tile(5, 1)->isVisible());
    EXPECT_EQ(tile(3, 0)->getTitlesType(), titleRock);
}

// A blast reaches a bomb two cells away with length 2 (its rectangle ends at x = 134, the bomb's square
// starts at 102) but not one three cells away (starting at 136).
TEST_F(BlastResolutionTest, ChainsToBombsWithinReachOnly) {
    struct Case {
        int column;
        bool chained;
    } cases[] = {{3, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        clearLevel();
        scene->progress.bombExplodingLength = 2;
        scene->progress.usableBombNumber = 2;
        scene->progress.isControlBomb = true;
        scene->progress.isNonExploding = true;
        Bomb* first = layAt(1, 1);
        Bomb* other = layAt(c.column, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(other, nullptr);
        scene->explodingCommand(first);
        frame();
        EXPECT_EQ(other->getAlreadyExploded(), c.chained);
        frame();
        EXPECT_EQ(std::count(scene->blasts.explodingBombs.begin(), scene->blasts.explodingBombs.end(), other),
                  c.chained);
        run(0.5f);
        if (!c.chained) {
            EXPECT_TRUE(other->isVisible());
            scene->explodingCommand(other);
            run(0.5f);
        }
        ASSERT_EQ(scene->blasts.activeBombCount, 0);
    }
}

// Both blasts of a chain stop at the same brick; and a brick that a second blast hits while it bursts keeps
// its first burst: it turns to ground when that one ends and stays ground.
TEST_F(BlastResolutionTest, ABrickHitTwiceBurstsOnce) {
    scene->progress.bombExplodingLength = 3;
    scene->progress.usableBombNumber = 3;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    brick(4, 1);
    Bomb* a = layAt(1, 1);
    Bomb* b = layAt(3, 1);
    Bomb* late = layAt(7, 1);  // its left arm stops at the same brick
    ASSERT_TRUE(a && b && late);
    scene->explodingCommand(a);
    EXPECT_EQ(a->getExplodedTitles(), std::vector<Titles*>{tile(4, 1)});
    frame();
    EXPECT_TRUE(b->getAlreadyExploded());
    EXPECT_EQ(b->getExplodedTitles(), std::vector<Titles*>{tile(4, 1)});
    EXPECT_FALSE(late->getAlreadyExploded());

    run(0.5f);
    scene->explodingCommand(late);
    EXPECT_EQ(late->getExplodedTitles(), std::vector<Titles*>{tile(4, 1)});
    run(0.5f);  // 1.0 s after the first burst began
    EXPECT_EQ(tile(4, 1)->getTitlesType(), titleBrick);
    run(0.1f);
    EXPECT_EQ(tile(4, 1)->getTitlesType(), titleEmpty);
    run(1.0f);
    EXPECT_EQ(tile(4, 1)->getTitlesType(), titleEmpty);
    EXPECT_FALSE(tile(4, 1)->isVisible());
}

// Whatever order the blasts end in, the bombs still counted hold 1 .. count in laying order.
TEST_F(BlastResolutionTest, PrioritiesStayDenseWhateverOrderBlastsEnd) {
    std::vector<int> order = {0, 1, 2};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        clearLevel();
        scene->progress.usableBombNumber = 3;
        scene->progress.isControlBomb = true;
        scene->progress.isNonExploding = true;
        std::vector<Bomb*> laid = {layAt(1, 1), layAt(5, 1), layAt(9, 1)};
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(laid[k], nullptr);
            EXPECT_EQ(laid[k]->getExplodingPriority(), k + 1);
        }
        std::vector<Bomb*> remaining = laid;
        for (int k : order) {
            scene->explodingCommand(laid[k]);
            run(0.5f);
            remaining.erase(std::find(remaining.begin(), remaining.end(), laid[k]));
            EXPECT_EQ(laid[k]->getExplodingPriority(), 1000);
            ASSERT_EQ(scene->blasts.activeBombCount, static_cast<int>(remaining.size()));
            for (size_t n = 0; n < remaining.size(); ++n)
                EXPECT_EQ(remaining[n]->getExplodingPriority(), static_cast<int>(n + 1));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// With remote detonation bombs lie without a fuse; each press sets off the oldest, and a press while its
// blast still shows does nothing.
TEST_F(BlastResolutionTest, RemoteDetonationSetsOffOneBombPerPress) {
    scene->progress.usableBombNumber = 2;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    Bomb* a = layAt(1, 1);
    Bomb* b = layAt(5, 1);
    ASSERT_TRUE(a && b);
    run(4.0f);
    EXPECT_FALSE(a->getAlreadyExploded());
    EXPECT_FALSE(b->getAlreadyExploded());

    scene->explodeCommand();
    EXPECT_TRUE(a->getAlreadyExploded());
    EXPECT_FALSE(b->getAlreadyExploded());
    run(0.2f);
    scene->explodeCommand();
    EXPECT_FALSE(b->getAlreadyExploded());
    run(0.3f);
    scene->explodeCommand();
    EXPECT_TRUE(b->getAlreadyExploded());

    // Without the power-up the button does nothing.
    run(0.5f);
    scene->progress.isControlBomb = false;
    Bomb* c = layAt(1, 1);
    ASSERT_NE(c, nullptr);
    scene->explodeCommand();
    EXPECT_FALSE(c->getAlreadyExploded());
}

// All blasts that reach the uncovered door within 0.5 s of the first bring one wave of three Zindle, 0.5 s
// after the first; a blast after that wave brings three more.
TEST_F(BlastResolutionTest, DoorWaveComesOncePerHalfSecond) {
    scene->progress.bombExplodingLength = 2;
    scene->progress.usableBombNumber = 3;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    openDoorAt(5, 1);
    Bomb* a = layAt(3, 1);
    Bomb* b = layAt(5, 3);
    Bomb* c = layAt(7, 1);
    ASSERT_TRUE(a && b && c);
    scene->level.player->setPosition(centre(1, 11));
    const int before = enemiesOnBoard();

    scene->explodingCommand(a);
    frame();
    EXPECT_TRUE(scene->isScheduled(&GameScene::releaseDoorWave));
    run(0.2f);
    scene->explodingCommand(b);
    frame();
    run(0.2f);  // 0.42 s after the first blast
    EXPECT_EQ(enemiesOnBoard(), before);
    run(0.1f);
    EXPECT_EQ(enemiesOnBoard(), before + 3);
    EXPECT_FALSE(scene->isScheduled(&GameScene::releaseDoorWave));

    scene->explodingCommand(c);
    frame();
    EXPECT_TRUE(scene->isScheduled(&GameScene::releaseDoorWave));
    run(0.55f);
    EXPECT_EQ(enemiesOnBoard(), before + 6);
}

// The blast that uncovers the door does not count as hitting it, and a paused game schedules no wave.
TEST_F(BlastResolutionTest, UncoveringOrPausedBlastBringsNoWave) {
    scene->progress.bombExplodingLength = 2;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    brick(5, 1);
    scene->level.door->setPosition(centre(5, 1));
    scene->level.doorRect = scene->level.door->getBoundingBox();
    Bomb* bomb = layAt(3, 1);
    ASSERT_NE(bomb, nullptr);
    scene->explodingCommand(bomb);
    frame();
    EXPECT_TRUE(scene->level.door->isVisible());
    EXPECT_FALSE(scene->isScheduled(&GameScene::releaseDoorWave));

    scene->level.isPauseGame = true;
    scene->blasts.explodeDoor(scene->level.doorRect, scene->level.doorRect, scene->level.doorRect,
                              scene->level.doorRect);
    EXPECT_FALSE(scene->isScheduled(&GameScene::releaseDoorWave));
}

// A bomb that a blast reaches while the pause menu is open owes its blast, and goes off when play resumes.
TEST_F(BlastResolutionTest, OwedBlastFiresOnResume) {
    scene->progress.usableBombNumber = 2;
    Bomb* a = layAt(1, 1);
    run(1.0f);
    Bomb* b = layAt(2, 1);
    ASSERT_TRUE(a && b);
    scene->level.player->setPosition(centre(1, 11));

    // Set off between two frames, as the detonation button does, and paused before the next frame: the
    // blast's first step comes in that frame's action pass, inside the pause.
    scene->explodingCommand(a);
    ASSERT_TRUE(a->getAlreadyExploded());
    scene->handlePauseGame();
    ASSERT_TRUE(scene->level.isPauseGame);
    frame();
    EXPECT_TRUE(b->getPauseExploding());
    EXPECT_FALSE(b->getAlreadyExploded());
    run(2.0f);
    EXPECT_FALSE(b->getAlreadyExploded());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());  // the blast that began ran on to its end

    scene->handleUnpauseGame();
    EXPECT_FALSE(b->getPauseExploding());
    EXPECT_TRUE(b->getAlreadyExploded());
    frame();
    EXPECT_EQ(scene->blasts.explodingBombs, std::vector<Bomb*>{b});
}

struct PlayerHitCase {
    const char* name;
    float x;
    bool blastProof;
    bool dies;
};

// Shows the case by its name in test output.
void PrintTo(const PlayerHitCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerInBlastTest : public BombSceneTest, public ::testing::WithParamInterface<PlayerHitCase> {};

// The player dies in a blast unless blast-proof; it is hit once its small square touches an arm's rectangle,
// which ends 2 points short of the far edge of the arm's last cell (x = 100 here; the square's half side is
// 34 / 6).
TEST_P(PlayerInBlastTest, DiesInReachUnlessBlastProof) {
    const PlayerHitCase& c = GetParam();
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = c.blastProof;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(c.x, 51);
    scene->explodingCommand(bomb);
    run(0.5f);
    EXPECT_EQ(scene->level.player->getPlayerDeadStatus(), c.dies);
    EXPECT_EQ(scene->level.isPauseGame, c.dies);
}

INSTANTIATE_TEST_SUITE_P(Reach, PlayerInBlastTest,
                         ::testing::Values(PlayerHitCase{"OnItsOwnBomb", 51, false, true},
                                           PlayerHitCase{"OnItsOwnBombBlastProof", 51, true, false},
                                           PlayerHitCase{"JustInsideTheReach", 105.6f, false, true},
                                           PlayerHitCase{"JustPastTheReach", 105.75f, false, false},
                                           PlayerHitCase{"InTheNextCell", 119, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Enemies always die in a blast; each one hit in the frame is scored and leaves the enemy list, in order.
TEST_F(BlastResolutionTest, KillsAndScoresEveryEnemyHit) {
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    scene->progress.bombExplodingLength = 2;
    std::vector<engine::RefPtr<BaseEnemy>> made;
    const engine::Vec2 places[] = {centre(3, 1), centre(1, 1), centre(4, 1), centre(1, 3)};
    for (const engine::Vec2& p : places) {
        engine::RefPtr<Zindle> enemy = Zindle::create();
        ASSERT_NE(enemy, nullptr);
        enemy->setPosition(p);
        scene->addElement(enemy.get());
        scene->levelEnemies.addMoreEnemy(enemy.get());
        made.push_back(enemy);
    }
    const int scoreBefore = scene->progress.gameScore;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(1, 11));
    scene->explodingCommand(bomb);
    frame();
    // (4, 1) lies past the end of the right arm.
    EXPECT_TRUE(made[0]->getEnemyDeadStatus());
    EXPECT_TRUE(made[1]->getEnemyDeadStatus());
    EXPECT_FALSE(made[2]->getEnemyDeadStatus());
    EXPECT_TRUE(made[3]->getEnemyDeadStatus());
    EXPECT_EQ(scene->level.enemies, std::vector<BaseEnemy*>{made[2].get()});
    EXPECT_EQ(scene->progress.gameScore, scoreBefore + 3 * made[0]->getEnemyPoint());
}

// A fuse that ends while play stands still (the level is over, or the pause menu is up) only marks its bomb;
// the blast comes the moment play resumes.
TEST_F(BlastResolutionTest, FuseEndingInAPauseFiresOnResume) {
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(1, 11));
    run(3.0f);
    scene->level.isPauseGame = true;
    run(0.5f);
    EXPECT_TRUE(bomb->getPauseExploding());
    EXPECT_FALSE(bomb->getAlreadyExploded());
    EXPECT_TRUE(bomb->isVisible());
    EXPECT_EQ(scene->blasts.activeBombs, std::vector<Bomb*>{bomb});

    scene->handleUnpauseGame();
    EXPECT_FALSE(bomb->getPauseExploding());
    EXPECT_TRUE(bomb->getAlreadyExploded());
    frame();
    EXPECT_EQ(scene->blasts.explodingBombs, std::vector<Bomb*>{bomb});
    run(0.5f);
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(scene->blasts.activeBombCount, 0);
}
