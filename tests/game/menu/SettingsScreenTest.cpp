/*
 * Opens the settings popup from the menu and works its rows by taps and keys, checking that a
 * change takes effect and is stored at once. Closing the popup then shows whether the menu has
 * followed. The chosen language is shared by the whole process, so the fixture sets it back after
 * each test.
 */
#include <gtest/gtest.h>

#include "game/menu/MenuFixture.h"
#include "model/Texts.h"
#include "ui/MenuScene.h"

using namespace menu;

namespace {

// Points on the screen for the arrows: x 440 lowers a row's value, x 615 raises it or moves to the
// next choice. The rows lie 55 apart, from 335 for the music down to 115 for the cues.
const engine::Vec2 kMusicDown(440, 335);
const engine::Vec2 kMusicUp(615, 335);
const engine::Vec2 kSoundDown(440, 280);
const engine::Vec2 kLanguageNext(615, 225);
const engine::Vec2 kControlsNext(615, 170);
const engine::Vec2 kCuesNext(615, 115);
const engine::Vec2 kBack(400, 55);

class SettingsScreenTest : public ::testing::Test, public MenuWorld {
  protected:
    // Runs before the MenuWorld base is destroyed, while the app whose files the texts are loaded
    // from still exists.
    ~SettingsScreenTest() override { texts::use(texts::Language::English, app.engine().files()); }

    // Gives null both when no popup opened and when one of another kind did, so a single assertion
    // in the test covers the two.
    PopupGame* openSettings() {
        app.launch();
        app.tap(kSettingsCorner);
        app.stepSeconds(1);
        PopupGame* settings = menuPopup();
        return settings && settings->getKind() == popupSettingsScreen ? settings : nullptr;
    }
};

}  // namespace

TEST_F(SettingsScreenTest, VolumesStepByTenAreHeardAtOnceAndStored) {
    ASSERT_NE(openSettings(), nullptr);
    app.tap(kMusicDown);
    app.tap(kMusicDown);
    EXPECT_FLOAT_EQ(app.audio().getBackgroundMusicVolume(), 0.8f);
    EXPECT_EQ(flushed("music_volume"), 80);
    // From 80 the first two taps reach 90 and 100, and the third must be held at 100.
    app.tap(kMusicUp);
    app.tap(kMusicUp);
    app.tap(kMusicUp);
    EXPECT_EQ(flushed("music_volume"), 100) << "no higher than full";
    // Ten taps bring 100 down to 0; the two extra ones must not take it below.
    for (int i = 0; i < 12; ++i) app.tap(kSoundDown);
    EXPECT_EQ(app.audio().getEffectsVolume(), 0.0f);
    EXPECT_EQ(flushed("sound_volume"), 0);

    app.tap(kBack);
    app.stepSeconds(1);
    EXPECT_EQ(menuPopup(), nullptr);
    EXPECT_TRUE(shows(runningMenu()->soundButton, "pause_sound_off.png")) << "the menu's switch follows";
}

TEST_F(SettingsScreenTest, KeysWorkTheScreenAndTheBackKeyLeavesIt) {
    ASSERT_NE(openSettings(), nullptr);
    // The focus starts on the music's lower step; after the tap that opened the screen the first arrow only
    // shows it.
    app.key(engine::KeyCode::Right);
    app.key(engine::KeyCode::Enter);
    EXPECT_EQ(flushed("music_volume"), 90);
    // The focus is visible now, so this arrow moves it to the raising step, and Enter takes 90
    // back to 100.
    app.key(engine::KeyCode::Right);
    app.key(engine::KeyCode::Enter);
    EXPECT_EQ(flushed("music_volume"), 100);
    app.key(engine::KeyCode::Back);
    app.stepSeconds(1);
    EXPECT_EQ(menuPopup(), nullptr);
    ASSERT_NE(runningMenu(), nullptr);
}

TEST_F(SettingsScreenTest, ALanguageChosenIsStoredAndTheMenuComesBackInIt) {
    ASSERT_NE(openSettings(), nullptr);
    app.tap(kLanguageNext);
    app.stepSeconds(0.5f);
    EXPECT_EQ(texts::current(), texts::Language::German);
    EXPECT_EQ(flushed("language"), 2);
    ASSERT_NE(menuPopup(), nullptr) << "the screen stays, in the new language";
    app.tap(kControlsNext);
    EXPECT_EQ(flushed("control_method"), 1);
    // The cues have two states, so the same arrow goes from 0 to 1 and round to 0 again.
    app.tap(kCuesNext);
    EXPECT_EQ(flushed("sound_cues"), 1);
    app.tap(kCuesNext);
    EXPECT_EQ(flushed("sound_cues"), 0);
    app.tap(kBack);
    app.stepSeconds(1);
    MenuScene* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    // The button is recognised by its picture, so the children are searched for one drawn from the
    // de folder.
    bool german = false;
    for (const auto& child : menu->getChildren())
        german |= shows(dynamic_cast<MButton*>(child.get()), "de/startNewButton.png");
    EXPECT_TRUE(german) << "New Game is drawn in German";
}
