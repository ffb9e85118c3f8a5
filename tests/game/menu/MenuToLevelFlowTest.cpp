/*
 * Plays one long pass through the real scenes in a single app, from the menu into a level and
 * back. Each step starts from the state the one before it left, so the order of taps and waits is
 * part of the test.
 */
#include <gtest/gtest.h>

#include "controls/FourDirButton.h"
#include "controls/Joystick.h"
#include "game/menu/MenuFixture.h"

using namespace menu;

namespace {

class MenuToLevelFlowTest : public ::testing::Test, public MenuWorld {};

// The player's road through the screens: the menu, new game, the stage card, level 1, the pause menu by
// the back key, the joystick chosen there, play resumed, and back to the menu.
TEST_F(MenuToLevelFlowTest, NewGameToLevelOnePauseSwitchControlResumeAndBackToTheMenu) {
    app.launch();
    ASSERT_NE(runningMenu(), nullptr);
    app.tap(kNewGame);
    PopupGame* card = menuPopup();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(cardNumber(card), "1");

    // Waiting for the end of the transition, and not just for the game scene, keeps the back key
    // below from arriving halfway through it.
    ASSERT_TRUE(within(3.2f, [&] { return !app.stage().isInTransition() && runningGame() != nullptr; }));
    GameScene* game = runningGame();
    EXPECT_EQ(game->progress.gameLevel, 1);
    EXPECT_EQ(game->controlMethod, 0);
    EXPECT_TRUE(app.app()->services().session.isPlayGame);

    app.key(engine::KeyCode::Back);
    PopupGame* pause = popupOf(game);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getKind(), popupPauseGame);
    app.stepSeconds(kPopupOpens);
    app.tap(kPauseJoystick);
    EXPECT_EQ(game->controlMethod, 1);
    EXPECT_TRUE(game->joystick->isVisible());
    EXPECT_FALSE(game->fourDirButton->isVisible());

    app.tap(kPausePlay);
    EXPECT_EQ(popupOf(game), nullptr);
    EXPECT_FALSE(game->level.isPauseGame);
    // The 1.05 s hold one full second of the countdown but not two, so exactly one tick is
    // expected.
    const int time = game->timeGame;
    app.stepSeconds(1.05f);
    EXPECT_EQ(game->timeGame, time - 1) << "play goes on";

    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    app.tap(kPauseMenu);
    // The transition is looked for one frame after the tap, and 0.6 s must then see it through.
    app.step();
    ASSERT_TRUE(app.stage().isInTransition());
    ASSERT_TRUE(within(0.6f, [&] { return !app.stage().isInTransition(); }));
    EXPECT_NE(runningMenu(), nullptr);
    EXPECT_EQ(app.level(), nullptr);
    EXPECT_EQ(stored("control_method"), 1) << "the choice outlives the level";
    EXPECT_EQ(stored("is_save_game"), 0) << "nothing is saved on the way out";
}

}  // namespace
