/*
 * Drives the main menu inside a running app: a test stores values, launches, then taps, presses
 * keys or lets the host call back over the bridge. What follows is read from the menu's popup, the
 * running scene, the stored values, the audio and the messages sent to the host. Values the menu
 * reads while opening must be stored before the launch. Moments are checked from both sides, a
 * frame or two before and shortly after, so that a popup or timer that comes too early fails as
 * surely as one that comes too late.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/audio/RecordingAudio.h"
#include "engine/bridge/Bridge.h"
#include "game/menu/MenuFixture.h"
#include "ui/MenuScene.h"

using namespace menu;

namespace {

using Methods = std::vector<std::string>;

// Nothing is started on construction. The app opens only when a test calls launch(), which leaves
// room to store the values the menu reads first. The result is null when the running scene is not
// a menu.
class MenuSceneTest : public ::testing::Test, public MenuWorld {
  protected:
    // Opens the app on its own first screen.
    MenuScene* launch() {
        app.launch();
        return runningMenu();
    }
};

TEST_F(MenuSceneTest, FirstStartOpensTheMenuAndAsksForTheFullScreenAdThenTheBanner) {
    MenuScene* menu = launch();
    ASSERT_NE(menu, nullptr) << "the app opens on the menu";
    // The whole list is compared in order: the request to show comes first, the one to load after
    // it, and no banner request may be among them yet.
    EXPECT_EQ(app.bridgePeer().methods(), (Methods{"showAdFullScreenWithNoCallBack", "loadAdFullScreen"}));
    const engine::RecordingAudio::Call* music = app.audio().lastCall("playBackgroundMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->file, "intro.wav");
    EXPECT_TRUE(music->loop);

    // Two frames short of 0.75 s the banner must not have been requested. The three frames that
    // follow end one frame past that mark, so the moment is pinned without resting on an exact sum
    // of frame times.
    app.stepSeconds(0.75f - 2 * kFrame);
    EXPECT_FALSE(app.bridgePeer().wasSent("loadAdBannerNow"));
    app.step(3);
    EXPECT_EQ(app.bridgePeer().count("loadAdBannerNow"), 1);
    app.stepSeconds(2);
    EXPECT_EQ(app.bridgePeer().count("loadAdBannerNow"), 1) << "the banner timer fires once";
}

// One way of opening the menu. The stored count of lost lives, the stored rating switch and the
// session's game-over flag go in; sent lists, in order, the bridge methods the opening must
// produce. An extra message fails the case as much as a missing one.
struct OpeningCase {
    const char* name;
    int lostLives;
    int rateSwitch;
    bool afterGameOver;
    Methods sent;
};

// Shows the case by its name in test output.
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuOpeningTest : public MenuSceneTest, public ::testing::WithParamInterface<OpeningCase> {};

// The rating prompt takes the place of the full-screen ad, and a game over skips the ad once.
TEST_P(MenuOpeningTest, SendsTheRatingRequestOrTheFullScreenAd) {
    const OpeningCase& c = GetParam();
    setStored("COUNT_PLAY_GAME", c.lostLives);
    setStored("IS_ENABLE_SHOW_RATE_GAME", c.rateSwitch);
    // The menu as the app shows it after a game over, or at start.
    app.launch([&c](TorvekApp& started) {
        // The flag is set before scene() builds the menu, because the menu sends its opening
        // messages while it is being built.
        started.services().session.isGameOver = c.afterGameOver;
        return MenuScene::scene(started.services());
    });
    EXPECT_EQ(app.bridgePeer().methods(), c.sent);
    // Only a rating request registers the callback. In the other cases a registration would leave
    // something for a stray answer to reach.
    EXPECT_EQ(app.engine().bridge().hasRegistration("callBackRequestGame"),
              c.sent == Methods{"requestRateGame"});
    // Opening the menu uses the flag up, so the skipped ad is skipped for one menu only.
    EXPECT_FALSE(app.app()->services().session.isGameOver);

    // With the record cleared, the list below holds only what the second menu sends. That menu is
    // built but never run, so its messages come from building it alone. After a game over the
    // first menu sent nothing and this one sends the usual ad pair.
    app.bridgePeer().clearSent();
    engine::RefPtr<engine::Scene> again = MenuScene::scene(app.app()->services());
    const Methods ad{"showAdFullScreenWithNoCallBack", "loadAdFullScreen"};
    if (c.sent != Methods{"requestRateGame"}) {
        EXPECT_EQ(app.bridgePeer().methods(), ad) << "the next menu";
    }
}

// Five and six lost lives lie on either side of the limit: with the switch at 0, 5 still brings
// the ad pair and 6 brings the rating request. Nine lost lives with the switch at 6 show that the
// switch overrules the count. In the last case the list is empty, since 0 lost lives ask for no
// rating and the game over skips the ad.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOpeningTest,
    ::testing::Values(
        OpeningCase{"FiveLostLives", 5, 0, false, {"showAdFullScreenWithNoCallBack", "loadAdFullScreen"}},
        OpeningCase{"SixLostLives", 6, 0, false, {"requestRateGame"}},
        OpeningCase{"RatingSwitchedOff", 9, 6, false, {"showAdFullScreenWithNoCallBack", "loadAdFullScreen"}},
        OpeningCase{"AfterAGameOver", 0, 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One answer from the host as raw JSON text, and the switch and count that must be stored after
// it. The test starts with a count of 7 and no stored switch, so a pair of 0 and 7 means that the
// answer changed nothing.
struct AnswerCase {
    const char* name;
    const char* valueJson;
    int rateSwitch;
    int lostLives;
};

// Shows the case by its name in test output.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class RatingAnswerTest : public MenuSceneTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RatingAnswerTest, ActsOnTheAnswerAndAlwaysDropsTheGroup) {
    const AnswerCase& c = GetParam();
    // Seven is above the 6 that brings the prompt, and it differs from both 0 and the switch value
    // 6, so a kept count cannot be mistaken for a reset one.
    setStored("COUNT_PLAY_GAME", 7);
    launch();
    ASSERT_TRUE(app.bridgePeer().wasSent("requestRateGame"));

    app.bridgePeer().call("callBackRequestGame", c.valueJson);
    app.step();
    EXPECT_EQ(stored("IS_ENABLE_SHOW_RATE_GAME"), c.rateSwitch);
    EXPECT_EQ(stored("COUNT_PLAY_GAME"), c.lostLives);
    EXPECT_EQ(flushed("IS_ENABLE_SHOW_RATE_GAME"), c.rateSwitch);
    EXPECT_EQ(flushed("COUNT_PLAY_GAME"), c.lostLives);
    EXPECT_FALSE(app.engine().bridge().hasRegistration("callBackRequestGame"));

    // A second answer finds no registration.
    app.bridgePeer().call("callBackRequestGame", R"({"callbackRate":"remind"})");
    // Remind would set the count to 0 if it were still heard, so in the cases that keep 7 an
    // unchanged count shows that the registration is really gone.
    app.step();
    EXPECT_EQ(stored("COUNT_PLAY_GAME"), c.lostLives);
}

// Rate and cancel both set the switch to 6 and keep the count, while remind leaves the switch at 0
// and takes the count from 7 to 0. The word must match in case, as the capital in OtherWord shows.
// An empty map, an array and text that is not JSON change neither value, yet they use up the
// registration like a proper answer.
INSTANTIATE_TEST_SUITE_P(Answers, RatingAnswerTest,
                         ::testing::Values(AnswerCase{"Rate", R"({"callbackRate":"rate"})", 6, 7},
                                           AnswerCase{"Remind", R"({"callbackRate":"remind"})", 0, 0},
                                           AnswerCase{"Cancel", R"({"callbackRate":"cancel"})", 6, 7},
                                           AnswerCase{"OtherWord", R"({"callbackRate":"Rate"})", 0, 7},
                                           AnswerCase{"NoEntry", R"({})", 0, 7},
                                           AnswerCase{"NotAMap", R"(["rate"])", 0, 7},
                                           AnswerCase{"NotJson", "rate", 0, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu that leaves must take its registration with it, or a late answer would call into a scene
// that is no longer running. The empty scene pushes the menu out; rate would store 6 in the
// switch, so the 0 at the end shows that nobody heard it.
TEST_F(MenuSceneTest, AnAnswerAfterTheMenuLeftReachesNothing) {
    setStored("COUNT_PLAY_GAME", 6);
    launch();
    app.runScene(engine::Scene::create());
    app.step();
    ASSERT_EQ(runningMenu(), nullptr);
    EXPECT_FALSE(app.engine().bridge().hasRegistration("callBackRequestGame"));

    app.bridgePeer().call("callBackRequestGame", R"({"callbackRate":"rate"})");
    app.step(2);
    EXPECT_EQ(stored("IS_ENABLE_SHOW_RATE_GAME"), 0);
}

// A stored level alone is not a saved game: without is_save_game the levels 4 and 3 are discarded
// and no question is asked. The reset to level 1 and 0 is written when the card opens, not when
// the level starts.
TEST_F(MenuSceneTest, NewGameWithoutASavedGameGoesStraightToStageOne) {
    setStored("game_level", 4);
    setStored("utility_level_finished", 3);
    launch();
    app.tap(kNewGame);
    PopupGame* card = menuPopup();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getKind(), popupStartGame);
    EXPECT_EQ(cardNumber(card), "1");
    EXPECT_EQ(flushed("game_level"), 1);
    EXPECT_EQ(flushed("utility_level_finished"), 0);
    EXPECT_EQ(app.audio().lastCall("playBackgroundMusic")->file, "level-start.mp3");

    app.stepSeconds(2.5f - 2 * kFrame);
    EXPECT_EQ(runningGame(), nullptr) << "the card shows for 2.5 s";
    ASSERT_TRUE(within(0.1f, [&] { return runningGame() != nullptr; }));
    EXPECT_EQ(runningGame()->progress.gameLevel, 1);
}

// Both answers are tried in one launch. No has to leave the stored game untouched, or the second
// tap on New Game would skip the question.
TEST_F(MenuSceneTest, NewGameOverASavedGameAsksFirst) {
    setStored("is_save_game", 1);
    setStored("game_level", 7);
    launch();
    app.tap(kNewGame);
    PopupGame* dialog = menuPopup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKind(), popupConfirmNewGame);

    // No keeps the saved game.
    app.stepSeconds(kPopupOpens);
    app.tap(kDialogNo);
    ASSERT_TRUE(within(0.3f, [&] { return menuPopup() == nullptr; }));
    EXPECT_EQ(stored("is_save_game"), 1);
    EXPECT_EQ(stored("game_level"), 7);

    // Yes throws it away and shows stage 1 on the same popup.
    app.tap(kNewGame);
    dialog = menuPopup();
    app.stepSeconds(kPopupOpens);
    app.tap(kDialogYes);
    // Yes keeps the same popup object and changes what it shows, so the pointer taken before the
    // tap stays good. Code that holds a popup must not take its contents as fixed.
    EXPECT_EQ(menuPopup(), dialog);
    EXPECT_EQ(flushed("is_save_game"), 0);
    EXPECT_EQ(flushed("game_level"), 1);
    EXPECT_EQ(cardNumber(dialog), "1");
    // The first tap on Yes turned the dialog into the stage card, so a second tap on the same spot
    // and the back key must both do nothing. The level then has to come within 2.6 s, the card's
    // 2.5 s and a small margin.
    app.tap(kDialogYes);
    app.key(engine::KeyCode::Back);
    EXPECT_EQ(menuPopup(), dialog) << "the card cannot be closed";
    ASSERT_TRUE(within(2.6f, [&] { return runningGame() != nullptr; }));
    EXPECT_EQ(runningGame()->progress.gameLevel, 1);
}

// Yes does not wait for the zoom; the card it opens must still outlast the zoom's end and the back key.
TEST_F(MenuSceneTest, YesDuringTheZoomStillLeadsIntoTheLevel) {
    setStored("is_save_game", 1);
    launch();
    app.tap(kNewGame);
    PopupGame* dialog = menuPopup();
    app.stepSeconds(0.3f);
    app.tap(kDialogYes);
    ASSERT_EQ(cardNumber(dialog), "1");
    // By now the zoom that began with the question has run its time. The popup must still not
    // report itself as fully shown, and the back key pressed next must not shrink the card away
    // before the level starts.
    app.stepSeconds(kPopupOpens);
    EXPECT_FALSE(dialog->isFinishedShow());
    app.key(engine::KeyCode::Back);
    app.stepSeconds(0.3f);
    EXPECT_EQ(menuPopup(), dialog) << "the card cannot be closed";
    ASSERT_TRUE(within(2.0f, [&] { return runningGame() != nullptr; }));
}

// Continue takes the stored level 7 to the card and on into the game, and leaves the save flag at
// 1, where New Game would clear it and start from 1.
TEST_F(MenuSceneTest, ContinueShowsTheSavedStage) {
    setStored("is_save_game", 1);
    setStored("game_level", 7);
    launch();
    app.tap(kContinue);
    ASSERT_NE(menuPopup(), nullptr);
    EXPECT_EQ(menuPopup()->getKind(), popupStartGame);
    EXPECT_EQ(cardNumber(menuPopup()), "7");
    EXPECT_EQ(stored("is_save_game"), 1);
    ASSERT_TRUE(within(2.6f, [&] { return runningGame() != nullptr; }));
    EXPECT_EQ(runningGame()->progress.gameLevel, 7);
}

// With no save flag the stored level 5 is not resumed. Continue then makes the same reset as New
// Game, down to writing level 1.
TEST_F(MenuSceneTest, ContinueWithoutASavedGameStartsFreshFromStageOne) {
    setStored("game_level", 5);
    launch();
    app.tap(kContinue);
    ASSERT_NE(menuPopup(), nullptr);
    EXPECT_EQ(cardNumber(menuPopup()), "1");
    EXPECT_EQ(flushed("game_level"), 1);
    EXPECT_EQ(flushed("is_save_game"), 0);
}

// The press one frame after the opening is dropped, not remembered: a second later the dialog is
// still there. The press after that starts the shrinking, and the popup goes only when the
// shrinking ends, so a null check right after the key would come too early.
TEST_F(MenuSceneTest, BackOpensTheExitDialogAndClosesItOnlyOnceOpen) {
    launch();
    app.key(engine::KeyCode::Back);
    PopupGame* dialog = menuPopup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKind(), popupExitGame);
    app.step();
    app.key(engine::KeyCode::Back);
    app.stepSeconds(1);
    EXPECT_EQ(menuPopup(), dialog) << "a second back while it opens leaves it open";

    app.key(engine::KeyCode::Back);
    app.stepSeconds(0.2f - 2 * kFrame);
    EXPECT_EQ(menuPopup(), dialog) << "it shrinks for 0.2 s";
    ASSERT_TRUE(within(0.1f, [&] { return menuPopup() == nullptr; }));
    app.key(engine::KeyCode::X);
    EXPECT_EQ(menuPopup(), nullptr) << "other keys do nothing";
}

// Yes is dead 0.45 s into the opening and works 0.2 s later, at about 0.65 s. This differs from
// the new-game question, where Yes is taken during the zoom.
TEST_F(MenuSceneTest, ExitYesWorksOnlyOnceTheDialogHasOpened) {
    launch();
    app.key(engine::KeyCode::Back);
    app.stepSeconds(0.45f);
    app.tap(kDialogYes);
    EXPECT_FALSE(app.bridgePeer().wasSent("exitGameNow"));
    app.stepSeconds(0.2f);
    app.tap(kDialogYes);
    const auto* sent = app.bridgePeer().last("exitGameNow");
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->params.empty());
}

// Under a popup the large buttons are dead; the corner buttons, registered before it at its priority, work.
TEST_F(MenuSceneTest, WhileAPopupIsOpenOnlyTheCornerButtonsWork) {
    MenuScene* menu = launch();
    app.key(engine::KeyCode::Back);
    PopupGame* dialog = menuPopup();
    app.stepSeconds(kPopupOpens);
    // Dropping the messages sent at launch leaves only those of the two corner taps for the
    // ordered list at the end.
    app.bridgePeer().clearSent();

    app.tap(kNewGame);
    app.tap(kContinue);
    app.step();
    EXPECT_EQ(menuPopup(), dialog);

    // Each switch goes from full volume to 0 and from 0 back to full, and its picture changes with
    // the same tap.
    app.tap(kSoundCorner);
    EXPECT_EQ(app.audio().getEffectsVolume(), 0.0f);
    EXPECT_TRUE(shows(menu->soundButton, "pause_sound_off.png"));
    app.tap(kMusicCorner);
    EXPECT_EQ(app.audio().getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(shows(menu->musicButton, "pause_music_off.png"));
    app.tap(kSoundCorner);
    EXPECT_EQ(app.audio().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(shows(menu->soundButton, "pause_sound.png"));
    app.tap(kRateCorner);
    app.tap(kHighScoreCorner);
    EXPECT_EQ(app.bridgePeer().methods(), (Methods{"rateGame", "submitHighScoreLeaderboard"}));
    EXPECT_EQ(menuPopup(), dialog);
}

// Both parameters are sent even when nothing is stored, as the text 0. The second tap reads the
// values again, so 12345 and 42, stored after the launch, go out without a new menu. The keys are
// compared as spelled here, so their spelling is part of the message.
TEST_F(MenuSceneTest, HighScoreOnAFreshInstallSubmitsZeros) {
    launch();
    app.tap(kHighScoreCorner);
    const auto* sent = app.bridgePeer().last("submitHighScoreLeaderboard");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->params, (engine::Bridge::Params{{"key_heighScore", "0"}, {"key_levelGame", "0"}}));

    setStored("game_high_score", 12345);
    setStored("game_high_level", 42);
    app.tap(kHighScoreCorner);
    EXPECT_EQ(app.bridgePeer().last("submitHighScoreLeaderboard")->params,
              (engine::Bridge::Params{{"key_heighScore", "12345"}, {"key_levelGame", "42"}}));
}

// Volumes are stored in hundredths: 40 is heard as 0.4. A tap on a switch that stands at 40 turns
// it off rather than up to full, and the 0 is stored.
TEST_F(MenuSceneTest, SwitchesShowTheStoredVolumesAndStoreTheirChange) {
    setStored("sound_volume", 0);
    setStored("music_volume", 40);
    MenuScene* menu = launch();
    EXPECT_EQ(app.audio().getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(app.audio().getBackgroundMusicVolume(), 0.4f);
    EXPECT_TRUE(shows(menu->soundButton, "pause_sound_off.png"));
    EXPECT_TRUE(shows(menu->musicButton, "pause_music.png")) << "any volume above 0 is on";
    app.tap(kMusicCorner);
    EXPECT_EQ(app.audio().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(stored("music_volume"), 0);
}

// The steps are tens from 0 to 100. A 45 is not rounded to 40 or 50 but replaced by 100, as is the
// 250 above the range, and the launch writes the corrected values back.
TEST_F(MenuSceneTest, AStoredVolumeOffTheStepsIsFullAgain) {
    setStored("music_volume", 45);
    setStored("sound_volume", 250);
    launch();
    EXPECT_EQ(app.audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(app.audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(stored("music_volume"), 100);
    EXPECT_EQ(stored("sound_volume"), 100);
}

// The notice is shown by the same scene type as the menu, so a non-null runningMenu() does not
// tell the two apart; isUpdateScene does, and it is checked at each stage.
TEST_F(MenuSceneTest, UpdateScreenShowsOnlyItsNoticeAndBackLeavesIt) {
    app.launch([](TorvekApp& app) { return MenuScene::sceneUpdateGame(app.services()); });
    MenuScene* screen = runningMenu();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isUpdateScene);
    EXPECT_EQ(menuPopup()->getKind(), popupUpdateGame);
    EXPECT_TRUE(app.bridgePeer().sent().empty()) << "no ads";
    EXPECT_EQ(app.audio().countCalls("playBackgroundMusic"), 0);

    app.stepSeconds(1);
    app.tap(engine::Vec2(310, 220));
    const auto* sent = app.bridgePeer().last("moreGame");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->params.count("IdMoreGame"), 1u);
    EXPECT_TRUE(runningMenu()->isUpdateScene) << "the link leaves the screen as it is";

    // The running scene is fetched again after the back key, because the earlier pointer belongs
    // to the screen that has just been left.
    app.key(engine::KeyCode::Back);
    app.stepSeconds(1);
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_FALSE(runningMenu()->isUpdateScene) << "the back key leads to the menu";
}

}  // namespace
