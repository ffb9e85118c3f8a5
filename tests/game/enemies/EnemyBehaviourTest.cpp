/*
 * Checks how enemies pick their way and move along it, first while wandering and then while
 * chasing the player. A wandering test puts an enemy on a known board, fixes the next random draw
 * through seedGiving and compares the command or position that results. The chase tests add a
 * player and call chasePlayer, which carries on wandering when no chase is possible. Several tests
 * step by 1 / getEnemySpeed(), so one call moves one point and positions can be counted by hand.
 * Cell centres lie at 34 * index + 17, which makes column 3 x = 119. The generator is shared
 * state, so it has to be seeded right before the decision under test.
 */
#include <cmath>
#include <initializer_list>

#include "EnemyTestWorld.h"
#include "enemies/EnemyKinds.h"
#include "model/GameRandom.h"
#include "player/TorvekManPlayer.h"

namespace {

using EnemyBehaviour = EnemyTestWorld;

constexpr int kNone = -1;

// One decision at a crossing: the way the enemy is going, the neighbouring cells it may enter and
// the command it should end with.
struct TurnCase {
    const char* name;
    moveDirection current;
    std::initializer_list<moveDirection> open;
    int draw;  // the value of GameRandom::next() % n the decision takes, or kNone when it must not draw
    // The number of open ways the draw chooses among; it stays 0 and is not read when draw is
    // kNone.
    int modulo;
    moveDirection expected;
};

// The rows spell out the rule. A single way is taken, even backwards. With two ways the enemy goes
// on if it can, otherwise avoids turning back, and draws only when both ways lead sideways. With
// three or four ways it draws among them all, back included. The draw indexes the open ways in the
// order right, up, left, down: for {right, left, down}, draw 2 means down. With no way open the
// command stays as it was.
const TurnCase kTurnCases[] = {
    {"corridor sideways", moveRight, {moveRight, moveLeft}, kNone, 0, moveRight},
    {"corridor upright", moveUp, {moveUp, moveDown}, kNone, 0, moveUp},
    {"corner passed on the open side", moveRight, {moveRight, moveUp}, kNone, 0, moveRight},
    {"dead end sideways", moveRight, {moveLeft}, kNone, 0, moveLeft},
    {"dead end upright", moveDown, {moveUp}, kNone, 0, moveUp},
    {"bend to up", moveRight, {moveUp, moveLeft}, kNone, 0, moveUp},
    {"bend to down", moveLeft, {moveRight, moveDown}, kNone, 0, moveDown},
    {"bend to right", moveUp, {moveRight, moveDown}, kNone, 0, moveRight},
    {"bend to left", moveDown, {moveUp, moveLeft}, kNone, 0, moveLeft},
    {"T head-on, draw 0", moveRight, {moveUp, moveDown}, 0, 2, moveUp},
    {"T head-on, draw 1", moveLeft, {moveUp, moveDown}, 1, 2, moveDown},
    {"T head-on upright, draw 0", moveUp, {moveRight, moveLeft}, 0, 2, moveRight},
    {"T head-on upright, draw 1", moveDown, {moveRight, moveLeft}, 1, 2, moveLeft},
    {"three ways, draw 0", moveRight, {moveRight, moveUp, moveDown}, 0, 3, moveRight},
    {"three ways, draw 1", moveRight, {moveRight, moveUp, moveDown}, 1, 3, moveUp},
    {"three ways, draw 2 goes back", moveUp, {moveRight, moveLeft, moveDown}, 2, 3, moveDown},
    {"four ways, draw 0", moveDown, {moveRight, moveUp, moveLeft, moveDown}, 0, 4, moveRight},
    {"four ways, draw 1", moveDown, {moveRight, moveUp, moveLeft, moveDown}, 1, 4, moveUp},
    {"four ways, draw 2", moveDown, {moveRight, moveUp, moveLeft, moveDown}, 2, 4, moveLeft},
    {"four ways, draw 3", moveRight, {moveRight, moveUp, moveLeft, moveDown}, 3, 4, moveDown},
    {"walled in", moveRight, {}, kNone, 0, moveRight},
};

// An empty list gives false for every direction, which is how the walled-in row closes all four
// neighbours.
bool isOpen(std::initializer_list<moveDirection> open, moveDirection d) {
    for (moveDirection o : open) {
        if (o == d) return true;
    }
    return false;
}

}  // namespace

TEST_F(EnemyBehaviour, TurnDecisionTable) {
    for (const TurnCase& c : kTurnCases) {
        SCOPED_TRACE(c.name);
        // A fresh open map undoes the rocks of the previous row, so only the four neighbours set
        // below decide what is open around (5, 5).
        layBoard(openMap());
        setTile(6, 5, isOpen(c.open, moveRight) ? titleEmpty : titleRock);
        setTile(5, 6, isOpen(c.open, moveUp) ? titleEmpty : titleRock);
        setTile(4, 5, isOpen(c.open, moveLeft) ? titleEmpty : titleRock);
        setTile(5, 4, isOpen(c.open, moveDown) ? titleEmpty : titleRock);
        Zindle* enemy = addRunning<Zindle>(centre(5, 5), c.current);

        // Rows without a draw have modulo 0, so they must not reach seedGiving; a fixed seed
        // serves them, as only the number of draws matters there.
        const unsigned seed = c.draw == kNone ? 7u : seedGiving(c.modulo, c.draw);
        // Seeding comes after the enemy is made, so a draw during its creation could not shift the
        // sequence compared below.
        GameRandom::seed(seed);
        enemy->setDirCommandAtCrossing(board());
        EXPECT_EQ(enemy->dirCommand, c.expected);
        EXPECT_EQ(enemy->getDirection(), c.current) << "the decision only sets the command";

        // The decision draws exactly once when it chooses at random, else not at all.
        const int next = GameRandom::next();
        // Replaying the seed shows how many numbers were used. If the decision drew once, next is
        // the second number of the sequence, and skipping one here must lead to the same number.
        GameRandom::seed(seed);
        if (c.draw != kNone) GameRandom::next();
        EXPECT_EQ(next, GameRandom::next());
    }
}

TEST_F(EnemyBehaviour, BombLaidAheadStopsTheWandererAtItsCellCentreAndIsNotOpen) {
    // Row 1 corridor: from (3, 1) the ways are up and back once the bomb closes the way on.
    setBomb(4, 1, true);
    // Steps of 0.9375 points (exact in binary) reach the centre exactly on the third frame.
    Zindle* enemy = addRunning<Zindle>({116.1875f, 51}, moveRight);
    // Four frames cover at most 3.75 points, far less than a cell, so the turn here comes from the
    // closed way and not from distance travelled.
    enemy->distanceCounter = 0;
    float furthest = 0;
    for (int frame = 0; frame < 4; ++frame) {
        enemy->randomMovingByTurningAtCrossing(1.0f / 64, board());
        // The furthest point is kept because the final position alone would hide an overshoot that
        // was later pulled back to the centre.
        furthest = std::max(furthest, enemy->getPositionX());
    }
    EXPECT_FLOAT_EQ(enemy->getPositionX(), 119);
    EXPECT_LE(furthest, 119.01f);
    EXPECT_EQ(enemy->dirCommand, moveUp);
}

// From the centre of (3, 1) along the row 1 corridor, the first crossing (three ways) is column 5 and the
// next is column 7. The seed makes the first random decision turn up.
TEST_F(EnemyBehaviour, SkivoDecidesEveryFourCellsButAtOnceAtAWall) {
    // Both enemies start at x = 119. The Zindle turns at the first crossing, 119 + 2 * 34 = 187,
    // while the Skivo passes it and turns after four cells, 119 + 4 * 34 = 255.
    const struct {
        const char* name;
        std::function<BaseEnemy*()> make;
        float turnX;
    } cases[] = {
        {"Zindle", [this] { return addRunning<Zindle>(centre(3, 1), moveRight); }, 187},
        {"Skivo", [this] { return addRunning<Skivo>(centre(3, 1), moveRight); }, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseEnemy* enemy = c.make();
        enemy->distanceCounter = 0;
        GameRandom::seed(seedGiving(3, 1));
        const float dt = 1 / enemy->getEnemySpeed();
        int frames = 0;
        // The frame limit ends the loop for an enemy that never turns, so the test fails on the
        // position instead of hanging.
        while (enemy->dirCommand == moveRight && frames++ < 1000)
            enemy->randomMovingByTurningAtCrossing(dt, board());
        EXPECT_NEAR(enemy->getPositionX(), c.turnX, 1e-3);
        EXPECT_EQ(enemy->dirCommand, moveUp);
    }

    // At the right-hand end of the corridor the way on is closed, so the Skivo decides without
    // first covering four cells. Only up and back are open, which needs no draw, and the counter
    // is at zero afterwards so that the next four cells count from here.
    Skivo* atWall = addRunning<Skivo>(centre(23, 1), moveRight);
    atWall->distanceCounter = 0;
    atWall->randomMovingByTurningAtCrossing(1.0f / 60, board());
    EXPECT_EQ(atWall->dirCommand, moveUp);
    EXPECT_FLOAT_EQ(atWall->distanceCounter, 0);
}

TEST_F(EnemyBehaviour, UniformVariantHasNoPreferenceForGoingOn) {
    // A corridor: the uniform variant may turn back where the crossing rule never does.
    Zindle* enemy = addRunning<Zindle>(centre(4, 1), moveRight);
    // Only right and left are open at (4, 1), so draw 1 of 2 picks left, the way back.
    GameRandom::seed(seedGiving(2, 1));
    enemy->setDirCommandForRandomMoving(board());
    EXPECT_EQ(enemy->dirCommand, moveLeft);
}

// Adds a player to the enemy world. The base SetUp has to run first, because it creates the scene
// the player is added to.
class EnemyChase : public EnemyTestWorld {
  protected:
    void SetUp() override {
        EnemyTestWorld::SetUp();
        engine::RefPtr<TorvekManPlayer> made = TorvekManPlayer::create();
        ASSERT_TRUE(made);
        scene->addChild(made);
        player = made.get();
    }
    // Not owned: the scene keeps the player alive once the local reference in SetUp is gone.
    TorvekManPlayer* player = nullptr;
};

TEST_F(EnemyChase, RadiusIsStraightLineDistanceAndSameCellMeansWandering) {
    layBoard(openMap());
    Skivo* enemy = addRunning<Skivo>(centre(3, 3), moveRight);
    // Half a point beyond the Skivo's reach of 68 points, which is two cells.
    player->setPosition(centre(3, 3) + engine::Vec2(0, 68.5f));
    enemy->chasePlayer(1.0f / 60, board(), player);
    EXPECT_FALSE(enemy->getChasePlayerActive());
    EXPECT_TRUE(enemy->shortestPath.empty());

    // Exactly 68 points still counts as within reach. The path from row 3 to row 5 has three
    // entries, since both end cells are included.
    player->setPosition(centre(3, 3) + engine::Vec2(0, 68));
    // The call before moved the enemy, so it is put back to make the distance exact again.
    enemy->setPosition(centre(3, 3));
    enemy->chasePlayer(1.0f / 60, board(), player);
    EXPECT_TRUE(enemy->getChasePlayerActive());
    EXPECT_EQ(enemy->shortestPath.size(), 3u);

    // About 7 points away and well within reach, but still in cell (3, 3), so there is no path to
    // follow and the old one must be cleared.
    player->setPosition(centre(3, 3) + engine::Vec2(5, 5));
    enemy->setPosition(centre(3, 3));
    enemy->chasePlayer(1.0f / 60, board(), player);
    EXPECT_FALSE(enemy->getChasePlayerActive());
    EXPECT_TRUE(enemy->shortestPath.empty());
}

TEST_F(EnemyChase, PlayerOnABombCannotBeChased) {
    layBoard(openMap());
    setBomb(4, 3, true);
    Skivo* enemy = addRunning<Skivo>(centre(3, 3), moveRight);
    // One cell away is within the Skivo's reach, so only the bomb on the player's cell can prevent
    // the chase.
    player->setPosition(centre(4, 3));
    enemy->chasePlayer(1.0f / 60, board(), player);
    EXPECT_FALSE(enemy->getChasePlayerActive());
}

// Off both lines of the next cell, the smaller offset goes first.
TEST_F(EnemyChase, AxisRuleRemovesTheSmallerOffsetFirst) {
    // In the first row the enemy is in cell (3, 2) and the next cell is (3, 3), centred on (119,
    // 119). The offsets are 10 across and 34 up, so it moves left first, from 129 to 128. Where
    // one offset is already zero, the enemy simply advances along the other axis.
    const struct {
        const char* name;
        engine::Vec2 enemy;
        int playerColumn, playerRow;
        engine::Vec2 afterOneStep;
        moveDirection facing;
    } cases[] = {
        {"half a cell aside, a cell to go up", {129, 85}, 3, 4, {128, 85}, moveLeft},
        {"half a cell below, a cell to go right", {85, 109}, 4, 3, {85, 110}, moveUp},
        {"on the column", {119, 85}, 3, 4, {119, 86}, moveUp},
        {"on the row", {153, 119}, 2, 3, {152, 119}, moveLeft},
        {"down onto the row", {85, 129}, 4, 3, {85, 128}, moveDown},
        {"right onto the column", {109, 85}, 3, 4, {110, 85}, moveRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layBoard(openMap());
        Tazzle* enemy = addRunning<Tazzle>(c.enemy, moveDown);
        player->setPosition(centre(c.playerColumn, c.playerRow));
        enemy->chasePlayer(1 / enemy->getEnemySpeed(), board(), player);
        ASSERT_TRUE(enemy->getChasePlayerActive());
        EXPECT_NEAR(enemy->getPositionX(), c.afterOneStep.x, 1e-3);
        EXPECT_NEAR(enemy->getPositionY(), c.afterOneStep.y, 1e-3);
        EXPECT_EQ(enemy->getDirection(), c.facing);
        // Unlike the wandering decision, a chase step sets the direction and the command together.
        EXPECT_EQ(enemy->dirCommand, c.facing);
        // Only facing right flips the sprite; up, down and left all leave it unflipped.
        EXPECT_EQ(enemy->isFlippedX(), c.facing == moveRight);
    }
}

TEST_F(EnemyChase, SlidesOntoTheLineThenAdvancesAndNeverOvershoots) {
    layBoard(openMap());
    Tazzle* enemy = addRunning<Tazzle>({129, 85}, moveDown);
    player->setPosition(centre(3, 5));
    const float dt = 1 / enemy->getEnemySpeed();
    // Ten one-point steps use up the sideways offset from 129 to 119, so the row must not have
    // changed yet; the eleventh step, below, is the first to go up.
    for (int k = 0; k < 10; ++k) enemy->chasePlayer(dt, board(), player);
    EXPECT_NEAR(enemy->getPositionX(), 119, 1e-3);
    EXPECT_NEAR(enemy->getPositionY(), 85, 1e-3);
    enemy->chasePlayer(dt, board(), player);
    EXPECT_NEAR(enemy->getPositionY(), 86, 1e-3);

    // A whole second's travel stops on the next cell's centre.
    enemy->setPosition(centre(3, 3));
    player->setPosition(centre(5, 3));
    enemy->chasePlayer(1.0f, board(), player);
    EXPECT_EQ(enemy->getPosition(), centre(4, 3));
    // A quarter of a second covers 26.25 points, less than the 34 to the next centre, so this step
    // is not cut short.
    enemy->chasePlayer(0.25f, board(), player);
    EXPECT_EQ(enemy->getPosition(), centre(4, 3) + engine::Vec2(26.25f, 0));
}

// A chase along row 3 ends with the enemy 11 points past the centre of (3, 3). Wandering on, its next
// decision (a four-way crossing; the seed turns it up) must fall on the next centre for a turn distance of
// one cell and on the fourth for a Skivo, without the snap pulling it back.
TEST_F(EnemyChase, LeavingTheChaseRephasesTheNextDecisionOntoACellCentre) {
    const struct {
        const char* name;
        std::function<BaseEnemy*()> make;
        float decisionX;
    } cases[] = {
        {"Ruzzet", [this] { return addRunning<Ruzzet>(centre(3, 3), moveRight); }, 153},
        {"Skivo", [this] { return addRunning<Skivo>(centre(3, 3), moveRight); }, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layBoard(openMap());
        BaseEnemy* enemy = c.make();
        const float dt = 1 / enemy->getEnemySpeed();
        player->setPosition(centre(5, 3));
        // Eleven steps of one point take the enemy from 119 to 130, off the cell centre, which is
        // where a distance count begun at the chase's end would be out of phase.
        for (int k = 0; k < 11; ++k) enemy->chasePlayer(dt, board(), player);
        ASSERT_TRUE(enemy->getChasePlayerActive());
        ASSERT_NEAR(enemy->getPositionX(), 130, 1e-3);

        // Far out of reach, so the same chasePlayer calls now make the enemy wander.
        player->setPosition(centre(21, 9));
        GameRandom::seed(seedGiving(4, 1));
        float lastX = enemy->getPositionX();
        float smallestStep = 1;
        int frames = 0;
        while (enemy->dirCommand == moveRight && frames++ < 1000) {
            enemy->chasePlayer(dt, board(), player);
            EXPECT_FALSE(enemy->getChasePlayerActive());
            // A negative step would mean the enemy was moved back to a centre it had already
            // passed.
            smallestStep = std::min(smallestStep, enemy->getPositionX() - lastX);
            lastX = enemy->getPositionX();
        }
        EXPECT_NEAR(enemy->getPositionX(), c.decisionX, 1e-3);
        // Row 3 is centred on y = 119; the extra point shows that the call which decides also
        // takes the first step up.
        EXPECT_NEAR(enemy->getPositionY(), 120, 1e-3);
        EXPECT_GE(smallestStep, -1e-3) << "the decision's snap pulled the enemy back";
    }
}
