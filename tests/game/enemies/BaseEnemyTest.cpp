/*
 * Checks how enemies move, collide, chase, die and animate on a small board of 34-point cells,
 * where the centre of cell (3, 3) is (119, 119). starting() picks a direction and lets enemyMove
 * act; dirCommand then says where to go and direction where the enemy last went. Many tests skip
 * that path and set dirCommand and the position themselves, so that one collision or snapping rule
 * can be seen alone. Tests that need time to pass for actions step the stage.
 */
#include <cmath>
#include <functional>
#include <set>

#include "EnemyTestWorld.h"
#include "enemies/EnemyKinds.h"
#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/resources/FrameCache.h"
#include "model/GameRandom.h"

namespace {

using EnemyBase = EnemyTestWorld;

// What a player sees each kind do differently.
struct KindCase {
    const char* name;
    // A function rather than an enemy, because the table is built before any test has an engine
    // running.
    std::function<engine::RefPtr<BaseEnemy>()> make;
    enemyType kind;
    bool chases;
    bool throughBrick;
};

// Chasing and passing bricks are separate traits: the three kinds that pass bricks also chase, but
// Skivo, Ruzzet and Tazzle chase and still stop at bricks.
const KindCase kKinds[] = {
    {"Zindle", [] { return engine::RefPtr<BaseEnemy>(Zindle::create()); }, enemyZindle, false, false},
    {"Skivo", [] { return engine::RefPtr<BaseEnemy>(Skivo::create()); }, enemySkivo, true, false},
    {"Mulpo", [] { return engine::RefPtr<BaseEnemy>(Mulpo::create()); }, enemyMulpo, false, false},
    {"Ruzzet", [] { return engine::RefPtr<BaseEnemy>(Ruzzet::create()); }, enemyRuzzet, true, false},
    {"Wispen", [] { return engine::RefPtr<BaseEnemy>(Wispen::create()); }, enemyWispen, true, true},
    {"Fendle", [] { return engine::RefPtr<BaseEnemy>(Fendle::create()); }, enemyFendle, true, true},
    {"Tazzle", [] { return engine::RefPtr<BaseEnemy>(Tazzle::create()); }, enemyTazzle, true, false},
    {"Quorb", [] { return engine::RefPtr<BaseEnemy>(Quorb::create()); }, enemyQuorb, true, true},
};

engine::RecordingAudio& recordingAudio() {
    // The cast is unchecked, so it relies on the test world running with the recording audio.
    return static_cast<engine::RecordingAudio&>(engine::Engine::get().audio());
}

}  // namespace

TEST_F(EnemyBase, EveryKindIsOneCellWideAndAnimatedAndWaitsToBeStarted) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<BaseEnemy> enemy = c.make();
        ASSERT_TRUE(enemy);
        EXPECT_EQ(enemy->getEnemyType(), c.kind);
        EXPECT_FLOAT_EQ(enemy->getContentSize().width * enemy->getScaleX(), 34);
        EXPECT_FLOAT_EQ(enemy->getScaleX(), enemy->getScaleY());
        EXPECT_FALSE(enemy->getEnemyRun());
        EXPECT_FALSE(enemy->getEnemyDeadStatus());
        EXPECT_TRUE(enemy->moveLeftAction && enemy->moveRightAction && enemy->moveUpAction &&
                    enemy->moveDownAction && enemy->dyingAction);
    }
}

// Two cells is within every chaser's reach: the chasers take the path to the player, the wanderers do not
// even look; every kind walks at its own pace.
TEST_F(EnemyBase, ChasersFollowAPlayerTwoCellsAwayAndWanderersDoNot) {
    layBoard(openMap());
    engine::RefPtr<engine::Node> player = engine::Node::create();
    // Same row, two cells to the right, so the path to the player begins with a step right.
    player->setPosition(centre(7, 5));
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<BaseEnemy> enemy = c.make();
        enemy->setPosition(centre(5, 5));
        scene->addChild(enemy);
        enemy->starting();
        // One frame moves a chaser by a sixtieth of its speed: at 60 it would go from x 187 to
        // 188. A wanderer picks its own direction, so for it just the missing chase and a positive
        // speed are checked.
        enemy->enemyMove(1.0f / 60, board(), player.get());
        EXPECT_EQ(enemy->getChasePlayerActive(), c.chases);
        EXPECT_GT(enemy->getEnemySpeed(), 0);
        if (c.chases) {
            EXPECT_EQ(enemy->getDirection(), moveRight);
            EXPECT_FLOAT_EQ(enemy->getPositionX(), centre(5, 5).x + enemy->getEnemySpeed() / 60);
        }
        enemy->removeFromParent();
    }
}

TEST_F(EnemyBase, UnknownKindScoresNothingAndKeepsTheRest) {
    Zindle* enemy = add<Zindle>(centre(1, 1));
    enemy->enemyKind = static_cast<enemyType>(9);
    // Set to a value of its own, so that it shows whether the unknown kind overwrites it. The
    // speed of 60 comes from the Zindle made above.
    enemy->setChaseRadius(5);
    enemy->initEnemyPointAndProperty();
    EXPECT_EQ(enemy->getEnemyPoint(), 0);
    EXPECT_FLOAT_EQ(enemy->getEnemySpeed(), 60);
    EXPECT_FLOAT_EQ(enemy->getChaseRadius(), 5);
}

TEST_F(EnemyBase, NotMovedBeforeStartingThenOnePointPerFrameAtSpeed60) {
    Zindle* enemy = add<Zindle>(centre(3, 1));
    const engine::Vec2 start = enemy->getPosition();
    enemy->enemyMove(1.0f / 60, board(), nullptr);
    EXPECT_EQ(enemy->getPosition(), start);

    enemy->starting();
    EXPECT_TRUE(enemy->getEnemyRun());
    EXPECT_EQ(enemy->dirCommand, enemy->getDirection());
    EXPECT_FALSE(enemy->isFlippedX());

    // Command and direction are set apart on purpose, so the move has to notice the turn: it takes
    // over the direction, flips the picture and changes the walk. At speed 60 a sixtieth of a
    // second is 1 point.
    enemy->dirCommand = moveRight;
    enemy->direction = moveLeft;
    enemy->enemyMovingByCommand(1.0f / 60);
    EXPECT_NEAR(enemy->getPositionX(), start.x + 1, 1e-4);
    EXPECT_EQ(enemy->getDirection(), moveRight);
    EXPECT_TRUE(enemy->isFlippedX());
    // The old walk has to be stopped when the new one starts, or two would run at once.
    EXPECT_EQ(enemy->getNumberOfRunningActions(), 1u);

    enemy->dirCommand = moveUp;
    enemy->enemyMovingByCommand(1.0f / 60);
    EXPECT_NEAR(enemy->getPositionY(), start.y + 1, 1e-4);
    EXPECT_FALSE(enemy->isFlippedX());

    // With no command there is no box to test, so neither tiles nor bombs can collide.
    enemy->dirCommand = moveNone;
    const engine::Vec2 before = enemy->getPosition();
    enemy->enemyMovingByCommand(1.0f / 60);
    EXPECT_EQ(enemy->getPosition(), before);
    EXPECT_FALSE(enemy->isEnemyCollidedTile(board()));
    EXPECT_FALSE(enemy->isEnemyCollidedBomb());
    EXPECT_EQ(enemy->getEnemyRect(), engine::Rect());
}

TEST_F(EnemyBase, MulpoAlwaysSetsOffSideways) {
    std::set<moveDirection> seen;
    // Forty seeds give both sides a chance to turn up; the final comparison fails if one is
    // missing or if up or down appears.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        GameRandom::seed(seed);
        Mulpo* enemy = add<Mulpo>(centre(3, 1));
        enemy->starting();
        EXPECT_EQ(enemy->dirCommand, enemy->getDirection());
        seen.insert(enemy->getDirection());
    }
    EXPECT_EQ(seen, (std::set<moveDirection>{moveRight, moveLeft}));
}

TEST_F(EnemyBase, CollisionBoxesFollowTheAxisOfTravel) {
    Zindle* enemy = add<Zindle>({100, 200});
    // The box is 34 long in the direction of travel and 32 across. Going left from (100, 200) it
    // spans x 83 to 117 and y 184 to 216; going down the two sizes change places.
    enemy->dirCommand = moveLeft;
    EXPECT_EQ(enemy->getEnemyRect(), engine::Rect(83, 184, 34, 32));
    enemy->dirCommand = moveDown;
    EXPECT_EQ(enemy->getEnemyRect(), engine::Rect(84, 183, 32, 34));
    const float s = 34.0f / 3;
    EXPECT_EQ(enemy->getSmallEnemyRect(), engine::Rect(100 - s / 2, 200 - s / 2, s, s));
}

// Rock at the far side of the cell (3, 3) in each direction: the enemy may come up to its own cell centre.
TEST_F(EnemyBase, RockAheadBlocksAtTheCellCentreNotHalfAPointBefore) {
    layBoard(openMap());
    // Touching counts as a collision. Going right from x 118.5 the front edge is at 135.5, short
    // of the rock's edge at 136; from 119 it is exactly there. Going left, 119.5 puts the front at
    // 102.5 and 119 puts it at 102, the edge of column 2.
    const struct {
        moveDirection dir;
        int rockColumn, rockRow;
        engine::Vec2 before;
    } cases[] = {
        {moveRight, 4, 3, {118.5f, 119}},
        {moveUp, 3, 4, {119, 118.5f}},
        {moveLeft, 2, 3, {119.5f, 119}},
        {moveDown, 3, 2, {119, 119.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        layBoard(openMap());
        setTile(c.rockColumn, c.rockRow, titleRock);
        Zindle* enemy = addRunning<Zindle>(c.before, c.dir);
        EXPECT_FALSE(enemy->isEnemyCollidedTile(board()));
        enemy->setPosition(centre(3, 3));
        EXPECT_TRUE(enemy->isEnemyCollidedTile(board()));
    }
}

TEST_F(EnemyBase, CornerTilesAheadDoNotTouchTheNarrowBox) {
    layBoard(openMap());
    // The front edge touches x 136, but the box spans just y 103 to 135. The rocks end at 102 and
    // begin at 136, so a box of the full 34 would catch on both.
    setTile(4, 2, titleRock);
    setTile(4, 4, titleRock);
    Zindle* enemy = addRunning<Zindle>(centre(3, 3), moveRight);
    EXPECT_FALSE(enemy->isEnemyCollidedTile(board()));
}

TEST_F(EnemyBase, BrickWalkersPassBricksAndEveryKindStopsAtRock) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        layBoard(openMap());
        setTile(4, 3, titleBrick);
        engine::RefPtr<BaseEnemy> enemy = c.make();
        // These enemies are made without the world's add helper, so they are given the bomb grid
        // by hand for the bomb check below.
        enemy->setBombGrid(utility.get());
        enemy->setPosition(centre(3, 3));
        enemy->dirCommand = moveRight;
        EXPECT_EQ(enemy->isEnemyCollidedTile(board()), !c.throughBrick);
        EXPECT_EQ(enemy->canMoveAtCoord(cell(4, 3), board()), c.throughBrick);

        setTile(4, 3, titleRock);
        EXPECT_TRUE(enemy->isEnemyCollidedTile(board()));
        EXPECT_FALSE(enemy->canMoveAtCoord(cell(4, 3), board()));

        // The tile is emptied first, so the bomb alone is what blocks, brick walkers included. The
        // free cell on the other side shows that the answer depends on the cell asked about.
        setTile(4, 3, titleEmpty);
        setBomb(4, 3, true);
        EXPECT_FALSE(enemy->canMoveAtCoord(cell(4, 3), board()));
        EXPECT_TRUE(enemy->canMoveAtCoord(cell(2, 3), board()));
    }
}

TEST_F(EnemyBase, BombAheadBlocksOnlyFromTheCellCentre) {
    layBoard(openMap());
    const struct {
        moveDirection dir;
        int bombColumn, bombRow;
        engine::Vec2 before, past;
    } cases[] = {
        {moveRight, 4, 3, {118.5f, 119}, {119.5f, 119}},
        {moveUp, 3, 4, {119, 118.5f}, {119, 119.5f}},
        {moveLeft, 2, 3, {119.5f, 119}, {118.5f, 119}},
        {moveDown, 3, 2, {119, 119.5f}, {119, 118.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        layBoard(openMap());
        setBomb(c.bombColumn, c.bombRow, true);
        Zindle* enemy = addRunning<Zindle>(c.before, c.dir);
        EXPECT_FALSE(enemy->isEnemyCollidedBomb());
        enemy->setPosition(centre(3, 3));
        EXPECT_TRUE(enemy->isEnemyCollidedBomb());
        // Past the centre the bomb still blocks, so an enemy that overshoots in a long frame is
        // caught too.
        enemy->setPosition(c.past);
        EXPECT_TRUE(enemy->isEnemyCollidedBomb());
    }

    layBoard(openMap());
    // A bomb in the enemy's own cell does not hold it, so it can walk off.
    setBomb(3, 3, true);
    Zindle* onBomb = addRunning<Zindle>(centre(3, 3), moveRight);
    EXPECT_FALSE(onBomb->isEnemyCollidedBomb());
}

TEST_F(EnemyBase, SnappingTouchesOnlyTheAxisOfTravel) {
    // Both coordinates are off the centre of cell (3, 3), so each call shows which one it
    // corrects: x goes from 110 to 119 when moving right, y from 125 to 119 when moving down.
    Zindle* enemy = add<Zindle>({110, 125});
    enemy->dirCommand = moveRight;
    enemy->correctEnemyPos();
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(119, 125));
    enemy->setPosition({110, 125});
    enemy->dirCommand = moveDown;
    enemy->correctEnemyPos();
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(110, 119));
}

TEST_F(EnemyBase, DistanceCounterIsRephasedOntoTheNextCellCentre) {
    // The counter is the distance covered since the last cell centre. Going right at x 124 the
    // enemy is 5 past 119, giving 5; at 110 it is 9 short, giving 34 - 9 = 25. Going left the
    // sides swap: 124 gives 34 - 5 = 29 and 110 gives 9. Exactly on the centre, right gives a full
    // 34 but left gives 0.
    const struct {
        moveDirection dir;
        engine::Vec2 at;
        float expected;
    } cases[] = {
        {moveRight, {119, 119}, 34}, {moveRight, {124, 119}, 5}, {moveRight, {110, 119}, 25},
        {moveUp, {119, 124}, 5},     {moveUp, {119, 110}, 25},   {moveLeft, {124, 119}, 29},
        {moveLeft, {110, 119}, 9},   {moveLeft, {119, 119}, 0},  {moveDown, {119, 124}, 29},
        {moveDown, {119, 110}, 9},   {moveNone, {124, 110}, 0},
    };
    Zindle* enemy = add<Zindle>({0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " at " << c.at.x << "," << c.at.y);
        enemy->setPosition(c.at);
        enemy->dirCommand = c.dir;
        // No row expects 99, so a counter that was left alone would be noticed, also where 0 is
        // expected.
        enemy->distanceCounter = 99;
        enemy->correctDistanceCounterAndCommand();
        EXPECT_FLOAT_EQ(enemy->distanceCounter, c.expected);
    }
}

TEST_F(EnemyBase, DyingPlaysSevenFramesThenSoundsHidesAndParks) {
    Skivo* enemy = addRunning<Skivo>(centre(3, 1), moveRight);
    recordingAudio().clearCalls();
    enemy->enemyDying();
    EXPECT_FALSE(enemy->getEnemyRun());
    EXPECT_TRUE(enemy->getEnemyDeadStatus());
    auto* cache = &engine::Engine::get().frames();
    // Seven frames of 0.2 s: the kind's own three times, then the four shared ones.
    stepStage(0.05f, 10);
    // The checks fall inside a frame, away from its edges, so rounding cannot tip them: 0.5 s is
    // in the third frame, 0.7 s in the fourth and 1.3 s in the seventh. By 1.5 s all 1.4 s have
    // played.
    EXPECT_EQ(enemy->getSpriteFrame(), cache->getSpriteFrameByName("skivoEx.png"));
    stepStage(0.05f, 4);
    EXPECT_EQ(enemy->getSpriteFrame(), cache->getSpriteFrameByName("zindleEx2.png"));
    stepStage(0.05f, 12);
    EXPECT_TRUE(enemy->isVisible());
    EXPECT_EQ(recordingAudio().countPlays("dying.wav"), 0);
    stepStage(0.05f, 4);
    EXPECT_FALSE(enemy->isVisible());
    EXPECT_EQ(enemy->getPosition(), engine::Vec2(-2000, -2000));
    // Ends the test if there was no sound, because the call looked up next is used without a null
    // check.
    ASSERT_EQ(recordingAudio().countPlays("dying.wav"), 1);
    const auto* call = recordingAudio().lastCall("playEffect");
    EXPECT_FALSE(call->loop);
    EXPECT_FLOAT_EQ(call->gain, 1.0f);

    const engine::Vec2 parked = enemy->getPosition();
    // Dying ended the run, so a later move must leave the parked enemy where it is.
    enemy->enemyMove(0.1f, board(), nullptr);
    EXPECT_EQ(enemy->getPosition(), parked);
}

// The walk cycles: the frame shown first comes back after one full cycle, and not before.
TEST_F(EnemyBase, WalkAnimationsCycleAtTheirKindsPace) {
    auto* cache = &engine::Engine::get().frames();
    const struct {
        const char* name;
        std::function<BaseEnemy*()> make;
        const char* firstLeftFrame;
        int frames;
        float frameTime;
    } cases[] = {
        {"Zindle", [this] { return add<Zindle>(centre(3, 1)); }, "zindleLeft1.png", 2, 0.2f},
        {"Skivo", [this] { return add<Skivo>(centre(3, 1)); }, "skivoLeft1.png", 3, 0.2f},
        {"Quorb", [this] { return add<Quorb>(centre(3, 1)); }, "purpleCoin1.png", 5, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseEnemy* enemy = c.make();
        enemy->runAction(enemy->moveLeftAction);
        // A step of no time lets the action put up its first frame before any is recorded.
        stepStage(0);
        std::vector<engine::SpriteFrame*> shown;
        for (int k = 0; k < c.frames; ++k) {
            shown.push_back(enemy->getSpriteFrame());
            stepStage(c.frameTime);
        }
        EXPECT_EQ(shown.front(), cache->getSpriteFrameByName(c.firstLeftFrame));
        // As many different frames as the cycle has means the first did not come back early. The
        // loop's last step completes the cycle, for Quorb after 5 times 0.1 s, and the first frame
        // must be showing again.
        EXPECT_EQ(std::set<engine::SpriteFrame*>(shown.begin(), shown.end()).size(),
                  static_cast<size_t>(c.frames));
        EXPECT_EQ(enemy->getSpriteFrame(), shown.front());
    }
}
