/*
 * Checks how the player walks the board: collision rectangles, stops at obstacles, slides round
 * corners, bombs, power-ups, the walk's pictures and the dying animation. Most tests clear the
 * board, place the few obstacles they need, give a direction through walkFrom() and run the
 * movement alone with move(), so the outcome depends only on the frame times passed in. The
 * picture tests also step the app, which advances the animations. Expected positions follow from
 * 34-point cells, whose centres lie at 34 * index + 17, and from a plain walk of 100 points a
 * second.
 */
#include "engine/Engine.h"
#include "engine/resources/FrameCache.h"
#include "game/enemies/AllocationCounter.h"
#include "game/level/LevelFixture.h"

namespace {

// Joystick angles in degrees, counter-clockwise from right with y pointing up.
constexpr float kRight = 0, kUp = 90, kLeft = 180, kDown = -90;
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// At (51, 51) the player fills cell (1, 1), which spans 34 to 68 on both axes. Along the motion
// the rectangle keeps all 34 points and so reaches the next cell's edge; across it one point is
// cut from each side, 35 to 67, so the neighbours beside it are not touched.
TEST_F(LevelTest, PlayerRectanglesLeaveOnePointAcrossTheMotion) {
    player->setPosition(51, 51);
    EXPECT_EQ(player->getTorvekPlayerRect(moveRight), engine::Rect(34, 35, 34, 32));
    EXPECT_EQ(player->getTorvekPlayerRect(moveLeft), engine::Rect(34, 35, 34, 32));
    EXPECT_EQ(player->getTorvekPlayerRect(moveUp), engine::Rect(35, 34, 32, 34));
    EXPECT_EQ(player->getTorvekPlayerRect(moveDown), engine::Rect(35, 34, 32, 34));
    EXPECT_EQ(player->getTorvekPlayerRect(moveNone), engine::Rect());
    const engine::Rect small = player->getSmallTorvekPlayerRect();
    EXPECT_FLOAT_EQ(small.getMidX(), 51);
    EXPECT_FLOAT_EQ(small.getMidY(), 51);
    EXPECT_FLOAT_EQ(small.size.width, 34.0f / 3);
    EXPECT_FLOAT_EQ(small.size.height, 34.0f / 3);
}

// Touching edges count as a hit: walking right, the player's edge at 68 meets brick (2, 1), which
// starts at 68. Brick (1, 2) also starts at 68, but the trimmed top ends at 67. Wall-pass lifts
// the hit for the brick, not for the border rock at (1, 0).
TEST_F(LevelTest, TileTestTouchesAheadButNotBesideACentredPlayer) {
    clearBoard();
    player->setPosition(centre(1, 1));
    tile(2, 1)->setTitlesType(titleBrick);
    tile(1, 2)->setTitlesType(titleBrick);
    struct Case {
        int i, j;
        moveDirection dir;
        bool wallPass, hit;
    };
    for (Case c : {Case{2, 1, moveRight, false, true}, Case{1, 2, moveRight, false, false},
                   Case{1, 0, moveRight, false, false}, Case{1, 2, moveUp, false, true},
                   Case{2, 1, moveRight, true, false}, Case{1, 0, moveDown, true, true},
                   Case{3, 1, moveRight, false, false}}) {
        EXPECT_EQ(player->isCollideWithTile(tile(c.i, c.j), c.dir, c.wallPass), c.hit)
            << c.i << "," << c.j << " dir " << c.dir << " wall-pass " << c.wallPass;
    }
}

TEST_F(LevelTest, WalkingRightAlongRowOneStopsOnTheLastCellWhateverTheFrameTime) {
    clearBoard();
    walkFrom(centre(1, 1), kRight);
    move(1.0f, kFrame);
    // Sixty float steps add up with a small error, hence the tolerance; a walk ended by an
    // obstacle is compared more tightly below, because it ends on a cell centre.
    EXPECT_NEAR(player->getPositionX(), 151, 1e-3);
    EXPECT_FLOAT_EQ(player->getPositionY(), 51);

    // The last free column is 23, centred at 34 * 23 + 17 = 799. That is 748 points away, about
    // 7.5 s, so nine seconds are enough for each frame time.
    for (float dt : {kFrame, 0.05f, 0.1f, 0.16f, 0.17f, 0.5f, 2.0f, 9.0f}) {
        walkFrom(centre(1, 1), kRight);
        move(9.0f, dt);
        EXPECT_FLOAT_EQ(player->getPositionX(), 799) << "dt " << dt;
        EXPECT_FLOAT_EQ(player->getPositionY(), 51) << "dt " << dt;
        // A player held by the wall still counts as running, as long as the command stands.
        EXPECT_TRUE(player->getPlayerRunningStatus());
        EXPECT_EQ(player->getActualDirection(), moveRight);
    }
}

TEST_F(LevelTest, OneLongFrameWalksTheWholeDistanceInShortSteps) {
    clearBoard();
    walkFrom(centre(1, 1), kRight);
    scene->movement.moveTorvekManPlayer(0.5f);
    EXPECT_NEAR(player->getPositionX(), 101, 1e-3);

    // One step of a whole second would land inside the brick; short steps stop at the cell before it.
    tile(4, 1)->setTitlesType(titleBrick);
    // In one second the player would reach x 151 and cover 134 to 168, while the brick begins at
    // 136. The stop has to be at 119, the centre of column 3, even for an absurdly long frame.
    for (float dt : {1.0f, 1e6f}) {
        walkFrom(centre(1, 1), kRight);
        scene->movement.moveTorvekManPlayer(dt);
        EXPECT_EQ(player->getPosition(), centre(3, 1)) << "dt " << dt;
    }
}

TEST_F(LevelTest, CornerSlidesLandOnTheLaneAndWalkOn) {
    clearBoard();
    struct Case {
        engine::Vec2 from;
        float angle;
        moveDirection slide;
        bool horizontal;  // the walk goes on along x
    };
    // Each start is 5 points off the lane, so the rectangle clips one rock at the corner. From y
    // 56 it covers 40 to 72 and meets pillar (2, 2), which begins at 68; the way out is down.
    for (Case c : {Case{{51, 56}, kRight, moveDown, true}, Case{{51, 46}, kRight, moveUp, true},
                   Case{{56, 51}, kUp, moveLeft, false}, Case{{46, 51}, kUp, moveRight, false}}) {
        walkFrom(c.from, c.angle);
        scene->movement.moveTorvekManPlayer(kFrame);
        EXPECT_EQ(player->getActualDirection(), c.slide);
        // A slide needs a single obstacle; with two the player is held, as the next test shows.
        EXPECT_EQ(scene->movement.collidedTiles.size(), 1u);
        move(1.0f, kFrame);
        const engine::Vec2 p = player->getPosition();
        EXPECT_FLOAT_EQ(c.horizontal ? p.y : p.x, 51) << c.from.x << "," << c.from.y;
        // Column or row 2 ends at 102, so passing 110 proves the player went on beyond the corner
        // after the slide.
        EXPECT_GT(c.horizontal ? p.x : p.y, 110) << c.from.x << "," << c.from.y;
    }
}

TEST_F(LevelTest, DeadZoneAndDoubleObstaclesHoldThePlayer) {
    clearBoard();
    tile(2, 1)->setTitlesType(titleBrick);
    struct Case {
        engine::Vec2 from;
        size_t tilesHit;
    };
    // At y 51.5 the rectangle ends at 67.5 and meets only the brick, but the offset is too small
    // to start a slide. At y 52 it ends at 68 and touches pillar (2, 2) as well, which makes two
    // obstacles.
    for (Case c : {Case{{51, 51.5f}, 1u}, Case{{51, 52}, 2u}}) {
        walkFrom(c.from, kRight);
        move(0.5f, kFrame);
        EXPECT_EQ(player->getPosition(), c.from);
        EXPECT_EQ(scene->movement.collidedTiles.size(), c.tilesHit);
        EXPECT_EQ(player->getActualDirection(), moveRight);
    }

    // A bomb where the slide would go blocks the slide, and counts as a second obstacle.
    tile(2, 1)->setTitlesType(titleEmpty);
    markBomb(2, 1);
    walkFrom({51, 56}, kRight);
    move(0.5f, kFrame);
    EXPECT_EQ(player->getPosition(), engine::Vec2(51, 56));
}

TEST_F(LevelTest, OnlyTheBombAheadBlocks) {
    clearBoard();
    markBomb(2, 1);
    walkFrom(centre(1, 1), kRight);
    move(0.5f, kFrame);
    EXPECT_EQ(player->getPosition(), centre(1, 1));
    EXPECT_EQ(scene->movement.collidedBombIndex, engine::Vec2(2, 1));

    // Walking off its own bomb, and stopped at the next cell's centre on the way back.
    markBomb(2, 1, false);
    markBomb(1, 1);
    walkFrom(centre(1, 1), kRight);
    move(0.5f, kFrame);
    EXPECT_GT(player->getPositionX(), 90);
    // From column 3 the player heads back to the bomb in cell (1, 1), whose right edge is at 68.
    // It stops at x 85, where its own left edge reaches 68.
    walkFrom({130, 51}, kLeft);
    move(1.0f, kFrame);
    EXPECT_EQ(player->getPosition(), centre(2, 1));
    // The bomb now lies behind a player facing right, so it must not block that way.
    EXPECT_FALSE(scene->movement.isTorvekPlayerCollidedBomb(moveRight));

    scene->progress.isThroughBomb = true;
    walkFrom({130, 51}, kLeft);
    move(1.0f, kFrame);
    // Passing through the bomb, the player goes on until the border wall stops it in column 1.
    EXPECT_FLOAT_EQ(player->getPositionX(), 51);
}

TEST_F(LevelTest, WallPassWalksThroughBricksButNotRocks) {
    clearBoard();
    tile(2, 1)->setTitlesType(titleBrick);
    tile(3, 1)->setTitlesType(titleBrick);
    scene->progress.isThroughWall = true;
    walkFrom(centre(1, 1), kRight);
    move(1.0f, kFrame);
    EXPECT_NEAR(player->getPositionX(), 151, 1e-3);

    // The row below is border rock, which wall-pass does not open.
    walkFrom(centre(1, 1), kDown);
    move(0.5f, kFrame);
    EXPECT_EQ(player->getPosition(), centre(1, 1));
}

TEST_F(LevelTest, SpeedPowerUpWalksFaster) {
    clearBoard();
    scene->progress.isPlayerSpeedUp = true;
    scene->updatePlayerSpeed();
    walkFrom(centre(1, 1), kRight);
    move(1.0f, kFrame);
    // 115 points in one second instead of 100.
    EXPECT_NEAR(player->getPositionX(), 166, 1e-3);
}

TEST_F(LevelTest, ReleasedWalkFreezesAndResumesOnTheSameFrame) {
    clearBoard();
    walkFrom(centre(1, 1), kRight);
    scene->movement.moveTorvekManPlayer(kFrame);
    app.step(7);  // into the walk's second picture
    engine::SpriteFrame* frozen = player->getSpriteFrame();
    // The walk must be past its first picture here; otherwise a restart could not be told from a
    // resume in the checks below.
    ASSERT_NE(frozen, engine::Engine::get().frames().getSpriteFrameByName("torvekManRight1.png"));
    scene->pausePlayerMove();
    EXPECT_FALSE(player->getPlayerRunningStatus());
    const float x = player->getPositionX();
    app.step(30);
    EXPECT_EQ(player->getSpriteFrame(), frozen);
    EXPECT_FLOAT_EQ(player->getPositionX(), x);

    scene->receiveJoystickCommand(kRight, true);
    scene->movement.moveTorvekManPlayer(kFrame);
    EXPECT_EQ(player->getSpriteFrame(), frozen);
    // Turning back (the way is free; up would slide off the pillar beside) starts the new walk at its
    // first picture, and it runs.
    scene->receiveJoystickCommand(kLeft, true);
    scene->movement.moveTorvekManPlayer(kFrame);
    EXPECT_EQ(player->getActualDirection(), moveLeft);
    EXPECT_TRUE(player->getPlayerRunningStatus());
    EXPECT_EQ(player->getSpriteFrame(),
              engine::Engine::get().frames().getSpriteFrameByName("torvekManLeft1.png"));
    app.step(7);
    EXPECT_NE(player->getSpriteFrame(),
              engine::Engine::get().frames().getSpriteFrameByName("torvekManLeft1.png"));
}

// Walking, turning, sliding round corners and bumping into walls allocate nothing in a frame once the level
// runs (the frame's engine work included; the walking sound is left out, as the test audio records calls).
TEST_F(LevelTest, WalkingFramesAllocateNothing) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "operator new is replaced elsewhere in this program";
    clearBoard();
    // Without the scene's own timer and update, the direct movement call below is what walks the
    // player, and their work stays out of the count.
    scene->unschedule(&GameScene::scheduleTimerGame);
    scene->unscheduleUpdate();
    size_t allocations = 0;
    auto play = [&](float angle, int frames, bool counted) {
        scene->receiveJoystickCommand(angle, true);
        for (int frame = 0; frame < frames; ++frame) {
            // A fresh counter for each frame covers the engine step and the movement, but not the
            // joystick command given before the loop.
            AllocationCounter counter;
            app.step();
            scene->movement.moveTorvekManPlayer(kFrame);
            if (counted) allocations += counter.count();
        }
    };
    // Uncounted frames first, so that work done only when walking begins does not spoil the
    // result.
    play(kUp, 5, false);
    play(kRight, 5, false);
    player->setPosition(51, 56);
    play(kRight, 90, true);  // a slide down, then along row 1
    play(kUp, 40, true);     // off the lane: a slide onto the nearest column, then up it
    play(kLeft, 60, true);   // into a pillar or the wall
    // The last stretch also covers leaving a paused walk in a new direction.
    scene->pausePlayerMove();
    play(kDown, 60, true);
    EXPECT_EQ(allocations, 0u);
}

TEST_F(LevelTest, DyingPlayerIgnoresCommandsAndDisappearsAfterItsAnimation) {
    clearBoard();
    walkFrom(centre(1, 1), kRight);
    scene->movement.moveTorvekManPlayer(kFrame);
    scene->pausePlayerMove();         // a frozen walk must not freeze the death
    scene->level.isPauseGame = true;  // as a death leaves the game
    // Effects may have been stopped earlier in the level, so only an increase over this count is
    // tested.
    const int stopsBefore = app.audio().countCalls("stopAllEffects");
    player->playerDying();
    EXPECT_GT(app.audio().countCalls("stopAllEffects"), stopsBefore);
    EXPECT_EQ(app.audio().countPlays("dying.wav"), 1);
    EXPECT_TRUE(player->getPlayerDeadStatus());

    app.step(6);
    EXPECT_EQ(player->getSpriteFrame(),
              engine::Engine::get().frames().getSpriteFrameByName("torvekManEx1.png"));
    // Neither call may disturb the dying animation: the direction stays right, the running status
    // stays false, and the next picture still comes on time.
    player->runTorvekManPlayer(moveUp);
    player->pauseTorvekManPlayer();
    EXPECT_EQ(player->getActualDirection(), moveRight);
    EXPECT_FALSE(player->getPlayerRunningStatus());
    app.step(12);  // 0.3 s: the second of six pictures of 0.2 s
    EXPECT_EQ(player->getSpriteFrame(),
              engine::Engine::get().frames().getSpriteFrameByName("torvekManEx2.png"));

    // Six pictures of 0.2 s end at 1.2 s. After 68 frames the player is still visible; after 74,
    // at 1.23 s, it is hidden.
    app.step(50);  // 1.13 s
    EXPECT_TRUE(player->isVisible());
    app.step(6);
    EXPECT_FALSE(player->isVisible());
}
