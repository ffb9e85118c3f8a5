/*
 * Drives a running level through its commands and checks what the scene, player, labels, sound and
 * settings show afterwards. Input enters either as keys pressed on the test app or as direct calls
 * to the scene and its movement part; stepping the app then lets walking, camera, countdown and
 * sound catch up. Tests that walk or place bombs call clearBoard first, so that bricks do not get
 * in the way. Several tests are one running sequence, where a later step relies on the keys held
 * or the state left by the earlier ones.
 */
#include <algorithm>

#include "controls/FourDirButton.h"
#include "controls/Joystick.h"
#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/resources/FrameCache.h"
#include "engine/storage/Settings.h"
#include "game/level/LevelFixture.h"

using engine::KeyCode;

TEST_F(LevelTest, FreshGameStartsOnLevelOneWithTheNewGameValues) {
    EXPECT_EQ(scene->progress.gameLevel, 1);
    EXPECT_EQ(scene->progress.gameScore, 0);
    EXPECT_EQ(scene->progress.countLife, 2);
    EXPECT_EQ(scene->progress.usableBombNumber, 1);
    EXPECT_EQ(scene->progress.bombExplodingLength, 1);
    EXPECT_FALSE(scene->progress.isPlayerSpeedUp || scene->progress.isThroughWall ||
                 scene->progress.isThroughBomb || scene->progress.isControlBomb ||
                 scene->progress.isNonExploding);
    EXPECT_EQ(scene->timeLabel->getString(), "200");
    EXPECT_EQ(scene->scoreLabel->getString(), "0");
    EXPECT_EQ(scene->livesLabel->getString(), "2");
    EXPECT_TRUE(app.app()->services().session.isPlayGame);
    EXPECT_FALSE(scene->bombControlButton->isVisible());

    // The centre of cell (1, 1): 34 + 17 = 51 on both axes.
    EXPECT_EQ(player->getPosition(), engine::Vec2(51, 51));
    EXPECT_EQ(player->getActualDirection(), moveNone);
    EXPECT_FALSE(player->getPlayerRunningStatus());
    EXPECT_EQ(player->getSpriteFrame(),
              engine::Engine::get().frames().getSpriteFrameByName("torvekManRight1.png"));
    EXPECT_FLOAT_EQ(player->getTorvekPlayerSpeed(), 100);
    EXPECT_EQ(app.audio().currentMusic(), "stage-main-theme.wav");
}

TEST_F(LevelTest, AnglesMapToFourSectorsWithTheDiagonalsOnTheHorizontalArms) {
    struct Case {
        float angle;
        moveDirection dir;
    };
    for (Case c :
         {Case{0, moveRight}, Case{45, moveRight}, Case{-45, moveRight}, Case{45.01f, moveUp},
          Case{134.99f, moveUp}, Case{135, moveLeft}, Case{-135, moveLeft}, Case{180, moveLeft},
          Case{-180, moveLeft}, Case{-134.99f, moveDown}, Case{-45.01f, moveDown}, Case{-90, moveDown}}) {
        // Reset before each angle, so that a direction left by the previous case cannot pass for a
        // fresh result.
        scene->movement.playerDirection = moveNone;
        scene->movement.setPlayerDirection(c.angle);
        EXPECT_EQ(scene->movement.playerDirection, c.dir) << c.angle;
        EXPECT_TRUE(player->getPlayerRunningStatus());
        EXPECT_FLOAT_EQ(scene->movement.joystickAngle, c.angle);
    }
    // 200 lies outside -180 to 180 and falls in no sector, so the direction set by 90 stays.
    scene->movement.setPlayerDirection(90);
    scene->movement.setPlayerDirection(200);
    EXPECT_EQ(scene->movement.playerDirection, moveUp);
}

TEST_F(LevelTest, UnforcedAnglesWithinOneWholeDegreeAreIgnored) {
    struct Case {
        float last, next;
        bool force;
        moveDirection dir;
    };
    // The size of the change decides, not the sector: 44.5 to 45.4 crosses into the up sector but
    // moves by only 0.9 and is dropped, while 45.5 is a full degree away and counts. Forcing lets
    // the 0.9 through.
    for (Case c : {Case{44.5f, 45.4f, false, moveRight}, Case{44.5f, 45.4f, true, moveUp},
                   Case{44.5f, 45.5f, false, moveUp}, Case{-134.5f, -135.4f, false, moveDown},
                   Case{10, 10, true, moveRight}}) {
        scene->movement.setPlayerDirection(c.last);
        scene->receiveJoystickCommand(c.next, c.force);
        EXPECT_EQ(scene->movement.playerDirection, c.dir) << c.last << " -> " << c.next;
    }
}

TEST_F(LevelTest, CameraKeepsThePlayerCentredWithinTheBoardsEnds) {
    scene->level.isPauseGame = true;  // the follow runs; the game's own step does not
    struct Case {
        float playerX, layerX;
    };
    // The layer sits at 400 - playerX, held between -230 and 180. 500 gives -100; 51 would give
    // 349 and is held at 180. 220 and 630 are the positions where the two limits are just reached.
    for (Case c : {Case{51, 180}, Case{799, -230}, Case{500, -100}, Case{220, 180}, Case{630, -230}}) {
        player->setPosition(c.playerX, 51);
        app.step();
        EXPECT_FLOAT_EQ(scene->level.boardLayer->getPositionX(), c.layerX) << c.playerX;
        EXPECT_FLOAT_EQ(scene->level.boardLayer->getPositionY(), 0);
    }
}

TEST_F(LevelTest, ControlMethodSwitchesBetweenPadAndJoystick) {
    engine::Settings& store = engine::Engine::get().settings();
    EXPECT_EQ(scene->controlMethod, 0);
    EXPECT_TRUE(scene->fourDirButton->isEnabled());
    EXPECT_FALSE(scene->joystick->isVisible());

    const int flushes = store.getFlushCount();
    scene->setControlMethod(1);
    EXPECT_EQ(store.getIntegerForKey("control_method"), 1);
    EXPECT_GT(store.getFlushCount(), flushes);
    EXPECT_EQ(scene->fourDirButton->getPosition(), engine::Vec2(-2000, -2000));
    EXPECT_FALSE(scene->fourDirButton->isVisible());
    EXPECT_FALSE(scene->fourDirButton->isEnabled());
    EXPECT_TRUE(scene->joystick->isVisible());
    EXPECT_TRUE(scene->joystick->isEnabled());

    // Any value but 0 tried here shows the joystick, and the number is stored as given, not
    // reduced to 1.
    scene->setControlMethod(7);
    EXPECT_EQ(store.getIntegerForKey("control_method"), 7);
    EXPECT_TRUE(scene->joystick->isVisible());

    scene->setControlMethod(0);
    EXPECT_EQ(scene->fourDirButton->getPosition(), engine::Vec2(105, 110));
    EXPECT_TRUE(scene->fourDirButton->isEnabled());
    EXPECT_FALSE(scene->joystick->isEnabled());
}

TEST_F(LevelTest, WalkingSoundLoopsOnceWhileWalking) {
    clearBoard();
    app.step();
    app.press(KeyCode::Right);
    app.step(20);
    // Right stays down, so the player goes from one direction to the other without a halt that
    // would end the loop.
    app.press(KeyCode::Up);  // a turn keeps the same loop
    app.step(20);
    EXPECT_EQ(app.audio().countPlays("left-right.wav"), 1);
    EXPECT_EQ(app.audio().activeLoopingEffects(), 1);

    // Letting go of Up alone would fall back to Right, which is still held; the walk and its loop
    // end once both keys are up.
    app.release(KeyCode::Up);
    app.release(KeyCode::Right);
    app.step(2);
    EXPECT_EQ(app.audio().activeLoopingEffects(), 0);

    app.press(KeyCode::Right);
    app.step(10);
    EXPECT_EQ(app.audio().countPlays("left-right.wav"), 2);
    EXPECT_EQ(app.audio().activeLoopingEffects(), 1);
}

TEST_F(LevelTest, CountdownStandsStillWhilePausedAndSendsItsWaveOnce) {
    clearBoard();
    // The extra hundredth makes sure the fifth one-second tick has fallen: 200 - 5 = 195.
    app.stepSeconds(5.01f);
    EXPECT_EQ(scene->timeGame, 195);
    EXPECT_EQ(scene->timeLabel->getString(), "195");

    scene->level.isPauseGame = true;
    app.stepSeconds(3);
    EXPECT_EQ(scene->timeGame, 195);
    scene->level.isPauseGame = false;

    // Skips most of the countdown. The next tick brings it to 0 without enemies, and the tick
    // after that sends the wave of six and unschedules the timer, so three more seconds add none
    // and the time does not go below 0.
    scene->timeGame = 1;
    app.stepSeconds(1.01f);
    EXPECT_EQ(scene->timeGame, 0);
    EXPECT_EQ(scene->timeLabel->getString(), "0");
    EXPECT_TRUE(scene->level.enemies.empty());
    app.stepSeconds(1.0f);
    EXPECT_EQ(scene->level.enemies.size(), 6u);
    EXPECT_FALSE(scene->isScheduled(&GameScene::scheduleTimerGame));
    app.stepSeconds(3);
    EXPECT_EQ(scene->level.enemies.size(), 6u);
    EXPECT_EQ(scene->timeGame, 0);
}

TEST_F(LevelTest, ScoreAddsUpOnTheLabel) {
    scene->updateScore(1000);
    scene->updateScore(250);
    EXPECT_EQ(scene->progress.gameScore, 1250);
    EXPECT_EQ(scene->scoreLabel->getString(), "1250");
}

TEST_F(LevelTest, KeyboardWalksTheCorridorAndTheViewFollows) {
    clearBoard();
    // Three seconds at speed 100 from x = 51 lead to 351; the tolerance of 2 covers a frame's walk
    // of about 1.7.
    app.press(KeyCode::Right);
    app.stepSeconds(3);
    const float x = player->getPositionX();
    EXPECT_NEAR(x, 351, 2);
    EXPECT_FLOAT_EQ(player->getPositionY(), 51);
    // The view trails the player by at most one frame.
    EXPECT_NEAR(scene->level.boardLayer->getPositionX(), 400 - x, 2);

    // Six more seconds would lead to about 951, but the outer wall stops the player at 799, the
    // centre of column 23, where the view has reached its limit too.
    app.stepSeconds(6);
    EXPECT_FLOAT_EQ(player->getPositionX(), 799);
    EXPECT_FLOAT_EQ(scene->level.boardLayer->getPositionX(), -230);
    app.release(KeyCode::Right);
    EXPECT_FALSE(player->getPlayerRunningStatus());
}

TEST_F(LevelTest, LatestHeldDirectionKeyWins) {
    clearBoard();
    struct Step {
        KeyCode key;
        bool press;
        bool running;
        moveDirection dir;
    };
    // The steps build on each other. Releasing W while the newer Left is held changes nothing;
    // releasing Left falls back to Right, the only key still down. Letting go of the last key
    // stops the player but keeps the direction last walked.
    for (Step s : {Step{KeyCode::Right, true, true, moveRight}, Step{KeyCode::W, true, true, moveUp},
                   Step{KeyCode::Left, true, true, moveLeft}, Step{KeyCode::W, false, true, moveLeft},
                   Step{KeyCode::Left, false, true, moveRight}, Step{KeyCode::S, true, true, moveDown},
                   Step{KeyCode::S, false, true, moveRight}, Step{KeyCode::Right, false, false, moveRight}}) {
        if (s.press) {
            app.press(s.key);
        } else {
            app.release(s.key);
        }
        EXPECT_EQ(player->getPlayerRunningStatus(), s.running);
        EXPECT_EQ(scene->movement.playerDirection, s.dir);
    }
}

TEST_F(LevelTest, ActionKeysDriveTheButtonsCommands) {
    clearBoard();
    app.step();
    app.press(KeyCode::Space);
    // The bomb goes into the cell the player stands on, here the start cell (1, 1).
    EXPECT_TRUE(scene->level.gameUtility->isPosBombAlreadyUsedByIndex(1, 1));
    EXPECT_EQ(scene->blasts.activeBombs.size(), 1u);
    // Out of the blast's reach, so that the detonation leaves the player alive.
    player->setPosition(centre(3, 1));

    // X detonates only while the detonation button shows.
    app.press(KeyCode::X);
    // Without this step a detonation that was wrongly accepted might not have shown yet when the
    // bombs are counted.
    app.step();
    EXPECT_EQ(scene->blasts.activeBombs.size(), 1u);
    scene->progress.isControlBomb = true;
    scene->bombControlButton->setVisible(true);
    app.press(KeyCode::X);
    app.step(2);
    EXPECT_TRUE(scene->blasts.activeBombs.empty());
    EXPECT_FALSE(player->getPlayerDeadStatus());

    app.press(KeyCode::P);
    app.step();
    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_NE(scene->getChildByTag(6000), nullptr);

    // Under the pause menu the keys are as dead as the pad.
    app.press(KeyCode::Right);
    // The bomb list was already empty before the pause, so a bomb placed by this key would show in
    // the check below.
    app.press(KeyCode::Space);
    EXPECT_FALSE(player->getPlayerRunningStatus());
    EXPECT_TRUE(scene->blasts.activeBombs.empty());
}
