/*
 * Checks the pause popup over a running level: when it may open, what stands still beneath it,
 * what its buttons do and how the level gives way to the menu. SetUp puts an emptied level into
 * play; the tests then press the back key, wait out the popup's zoom and read the pause flag, the
 * countdown, the audio and the bridge messages. The wait matters, because the back key and the
 * menu button are ignored during the zoom.
 */
#include <gtest/gtest.h>

#include "bombs/Bomb.h"
#include "bombs/BombPools.h"
#include "bombs/PlayerUtility.h"
#include "controls/FourDirButton.h"
#include "controls/Joystick.h"
#include "enemies/BaseEnemy.h"
#include "engine/audio/RecordingAudio.h"
#include "game/menu/MenuFixture.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

using namespace menu;

namespace {

// A level opened straight into the game scene, its bricks and enemies gone and the door and power-up
// parked, so nothing but the test's own bombs happens on the board.
class PauseMenuTest : public ::testing::Test, public MenuWorld {
  protected:
    // The level is launched directly, past the menu. The reference in keep holds the scene alive,
    // so scene can still be compared and used after a test has left for the menu. A failed
    // assertion here also stops googletest from running the test body on a null scene.
    void SetUp() override {
        app.launch(TorvekApp::levelFirstScene());
        app.step();
        scene = runningGame();
        ASSERT_NE(scene, nullptr);
        keep = engine::RefPtr<GameScene>(scene);
        torvek::test::clearBoard(*scene);
    }

    PopupGame* pausePopup() { return popupOf(scene); }
    engine::Vec2 centre(int i, int j) const { return scene->level.gameUtility->getCellCentre(i, j); }
    // Lays a bomb with the player standing on cell (i, j); the bomb laid, or null.
    Bomb* layAt(int i, int j) {
        // The bomb goes where the player stands, so the player is moved first.
        scene->level.player->setPosition(centre(i, j));
        scene->putBombCommand();
        // A bomb in the pool counts as the one just laid only if it is visible and stands exactly
        // on the centre of the cell.
        for (Bomb* bomb : scene->bombPools->bombArr)
            if (bomb->isVisible() && bomb->getPosition() == centre(i, j)) return bomb;
        return nullptr;
    }

    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> keep;
};

TEST_F(PauseMenuTest, BackTwiceQuicklyOpensThePauseMenuAndBackAfterTheZoomResumes) {
    const int time = scene->timeGame;
    app.key(engine::KeyCode::Back);
    app.step();
    app.key(engine::KeyCode::Back);
    PopupGame* popup = pausePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), popupPauseGame);
    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_TRUE(app.audio().areEffectsPaused());
    app.stepSeconds(3);
    EXPECT_EQ(pausePopup(), popup) << "the second back came while it opened";
    EXPECT_EQ(scene->timeGame, time) << "the countdown stands still";

    // The pause lasts as long as the popup does: the flag is still set right after the key and is
    // cleared once the shrinking is over, so play never runs behind the menu. The 1.05 s that
    // follow take exactly one second off the countdown.
    app.key(engine::KeyCode::Back);
    EXPECT_TRUE(scene->level.isPauseGame) << "it shrinks first";
    ASSERT_TRUE(within(0.3f, [&] { return pausePopup() == nullptr; }));
    EXPECT_FALSE(scene->level.isPauseGame);
    EXPECT_FALSE(app.audio().areEffectsPaused());
    app.stepSeconds(1.05f);
    EXPECT_EQ(scene->timeGame, time - 1);
}

// The flag is set by hand with no popup open. Both ways into the pause menu must respect it, since
// closing a pause menu clears the flag and would so restart a game that was stopped for another
// reason.
TEST_F(PauseMenuTest, PauseIsRefusedWhileTheGameStandsStill) {
    scene->level.isPauseGame = true;
    app.key(engine::KeyCode::Back);
    scene->pauseCommand();
    EXPECT_EQ(pausePopup(), nullptr);
}

TEST_F(PauseMenuTest, MenuButtonIsDeadDuringTheZoomThenGoesToTheMenuOnce) {
    app.key(engine::KeyCode::Back);
    PopupGame* popup = pausePopup();
    // At 0.55 s the popup is still zooming and the button is dead; 0.1 s later it works.
    app.stepSeconds(0.55f);
    app.tap(kPauseMenu);
    app.step();
    EXPECT_FALSE(app.stage().isInTransition());
    EXPECT_EQ(app.level(), scene);

    app.stepSeconds(0.1f);
    // From here on the number of full-screen ad requests stands for the number of menus made,
    // since an opening menu sends one when neither a rating prompt nor a game over is due.
    app.bridgePeer().clearSent();
    app.tap(kPauseMenu);
    EXPECT_EQ(app.level(), nullptr);
    EXPECT_FALSE(app.app()->services().session.isPlayGame);
    // Running the handler a second time must not make another menu. The count stays at 1 here, and
    // again after the transition and a further 0.6 s.
    popup->callbackBackToMenu();
    EXPECT_EQ(app.bridgePeer().count("showAdFullScreenWithNoCallBack"), 1) << "one menu was made";
    app.step();
    ASSERT_TRUE(app.stage().isInTransition());
    ASSERT_TRUE(within(0.6f, [&] { return !app.stage().isInTransition(); }));
    EXPECT_NE(runningMenu(), nullptr);
    app.stepSeconds(0.6f);
    EXPECT_EQ(app.bridgePeer().count("showAdFullScreenWithNoCallBack"), 1);
}

// Leaving for the menu mid-walk must not leave the walking loop behind, paused, for a later resume to wake.
TEST_F(PauseMenuTest, BackToTheMenuMidWalkEndsTheLevelsSounds) {
    // The finger stays on the pad's right arm until the end, so the walking loop still exists when
    // the level is left. The loop has to be stopped with the tap on the menu button, not merely
    // paused.
    app.touchDown(engine::Vec2(170, 110));
    app.step(3);
    ASSERT_EQ(app.audio().activeLoopingEffects(), 1) << "the walking sound loops";
    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    app.tap(kPauseMenu);
    EXPECT_EQ(app.audio().activeLoopingEffects(), 0);
    app.touchUp(engine::Vec2(170, 110));
}

TEST_F(PauseMenuTest, ControlChoiceMovesTheMarkersAndStoresTheMethod) {
    app.key(engine::KeyCode::Back);
    PopupGame* popup = pausePopup();
    app.stepSeconds(kPopupOpens);
    EXPECT_EQ(popup->controlSelected->getPosition(), engine::Vec2(-60, -120));
    EXPECT_EQ(popup->controlNotSelected->getPosition(), engine::Vec2(60, -120));

    // The two markers trade places: the chosen one stands at x 60 for the joystick, method 1, and
    // at x -60 for the pad, method 0. The unused pad is moved to kParkedCoord, so choosing it
    // again has to bring it back to (105, 110).
    app.tap(kPauseJoystick);
    EXPECT_EQ(popup->controlSelected->getPosition(), engine::Vec2(60, -120));
    EXPECT_EQ(popup->controlNotSelected->getPosition(), engine::Vec2(-60, -120));
    EXPECT_EQ(flushed("control_method"), 1);
    EXPECT_EQ(scene->controlMethod, 1);
    EXPECT_EQ(scene->fourDirButton->getPosition(), engine::Vec2(kParkedCoord, kParkedCoord));
    // Choosing the control already in use must change nothing; a blind swap would put the marker
    // back on the pad's side.
    app.tap(kPauseJoystick);
    EXPECT_EQ(popup->controlSelected->getPosition(), engine::Vec2(60, -120));

    app.tap(kPausePad);
    EXPECT_EQ(popup->controlSelected->getPosition(), engine::Vec2(-60, -120));
    EXPECT_EQ(flushed("control_method"), 0);
    EXPECT_EQ(scene->fourDirButton->getPosition(), engine::Vec2(105, 110));
    EXPECT_EQ(pausePopup(), popup);
}

TEST_F(PauseMenuTest, NothingUnderThePauseMenuReceivesTouches) {
    const engine::Vec2 padRight(170, 110);
    const engine::Vec2 bombButton(720, 85);
    // The pad is touched once without a popup to show that this spot does steer. Without that, the
    // check under the popup could pass just by missing the pad.
    app.touchDown(padRight);
    ASSERT_TRUE(scene->level.player->playerRunningStatus) << "the pad steers while no popup is open";
    app.touchUp(padRight);
    scene->level.player->setPosition(centre(1, 1));

    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    app.touchDown(padRight);
    // A second finger on the bomb button joins the one still held on the pad, so the popup must
    // hold off both touches at once.
    app.touchDown(bombButton, 1);
    EXPECT_FALSE(scene->level.player->playerRunningStatus);
    EXPECT_FALSE(scene->bombButton->isSelected());
    app.touchUp(padRight);
    app.touchUp(bombButton, 1);
    app.tap(engine::Vec2(400, 30));
    app.tap(engine::Vec2(770, 460));
    app.step();
    EXPECT_NE(pausePopup(), nullptr) << "the pause button is covered too";
}

TEST_F(PauseMenuTest, SoundAndMusicSwitchesInThePauseMenu) {
    // The popup takes its pictures from the volumes it finds when it opens, so music turned off
    // beforehand shows as off while the sound shows as on.
    app.audio().setBackgroundMusicVolume(0);
    app.key(engine::KeyCode::Back);
    PopupGame* popup = pausePopup();
    EXPECT_TRUE(shows(popup->soundButton, "pause_sound.png"));
    EXPECT_TRUE(shows(popup->musicButton, "pause_music_off.png"));
    app.stepSeconds(kPopupOpens);
    app.tap(engine::Vec2(340, 250));
    app.tap(engine::Vec2(460, 250));
    EXPECT_EQ(app.audio().getEffectsVolume(), 0.0f);
    EXPECT_EQ(app.audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(shows(popup->soundButton, "pause_sound_off.png"));
    EXPECT_TRUE(shows(popup->musicButton, "pause_music.png"));
}

// A bomb set off by a blast while the game stands still owes its blast and bursts when play resumes.
TEST_F(PauseMenuTest, ABombOwedDuringThePauseBurstsOnResume) {
    // Two bombs are allowed so that the second can be laid while the first still lies there. Cells
    // (1, 1) and (2, 1) are neighbours, which puts the second in reach of the first one's blast,
    // and the player is moved away to (1, 11).
    scene->progress.usableBombNumber = 2;
    Bomb* first = layAt(1, 1);
    app.stepSeconds(1);
    Bomb* second = layAt(2, 1);
    ASSERT_TRUE(first && second);
    scene->level.player->setPosition(centre(1, 11));

    // Set off and paused before the next frame: the blast's first step comes inside the pause.
    scene->explodingCommand(first);
    ASSERT_TRUE(first->getAlreadyExploded());
    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    EXPECT_TRUE(second->getPauseExploding());
    EXPECT_FALSE(second->getAlreadyExploded());

    // The play button resumes within the tap, without the shrinking that the back key starts, so
    // the checks below need no frame in between.
    app.tap(kPausePlay);
    EXPECT_EQ(pausePopup(), nullptr) << "play resumes at once";
    EXPECT_FALSE(scene->level.isPauseGame);
    EXPECT_FALSE(second->getPauseExploding());
    EXPECT_TRUE(second->getAlreadyExploded());
}

}  // namespace

// The two calls stand in for the player leaving the app and returning. The pause menu must be
// there as soon as they are done, and the countdown noted before them must still hold 3 s later,
// so being away costs no playing time.
TEST_F(PauseMenuTest, LeavingTheGameDuringPlayComesBackToThePauseMenu) {
    TorvekApp* torvek = app.app();
    ASSERT_NE(torvek, nullptr);
    const int time = scene->timeGame;
    torvek->enterBackground();
    torvek->enterForeground();
    PopupGame* popup = pausePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), popupPauseGame);
    app.stepSeconds(3);
    EXPECT_EQ(pausePopup(), popup) << "play resumes only by choice";
    EXPECT_EQ(scene->timeGame, time);

    // Away again with the menu open: still the one menu, no second one over it.
    torvek->enterBackground();
    torvek->enterForeground();
    EXPECT_EQ(pausePopup(), popup);
}
