#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "controls/ControlsFader.h"
#include "controls/FourDirButton.h"
#include "engine/input/KeyCode.h"
#include "support/GameProbe.h"
#include "ui/FocusGroup.h"
#include "ui/KeyHints.h"
#include "ui/KeyHintsPanel.h"
#include "ui/PlayFeedback.h"

using namespace menu;
using engine::KeyCode;

namespace {

class KeyboardMenusTest : public ::testing::Test, public MenuWorld {
  protected:
    void launchMenu() {
        app.launch();
        app.step();
    }
    // The focus group acting now: the last one on stage under the running scene.
    static FocusGroup* activeGroup(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* group = dynamic_cast<FocusGroup*>(root); group && group->isActive()) return group;
        for (const auto& child : root->getChildren())
            if (FocusGroup* found = activeGroup(child.get())) return found;
        return nullptr;
    }
    // Where the focused button is on screen.
    engine::Vec2 focusAt() {
        FocusGroup* group = activeGroup(app.runningScene());
        if (!group || !group->getFocus()) return engine::Vec2(-1, -1);
        const engine::Vec2 p = group->getFocus()->convertToWorldSpace(engine::Vec2(0, 0));
        return engine::Vec2(std::round(p.x), std::round(p.y));
    }
    bool sent(const char* method) {
        for (const auto& m : app.bridgePeer().sent())
            if (m.method == method) return true;
        return false;
    }
};

// The arrows go to the nearest button that way, Tab to the next; the first key after a touch only shows
// where the focus is.
TEST_F(KeyboardMenusTest, ArrowsAndTabMoveTheMenusFocus) {
    launchMenu();
    FocusGroup* group = activeGroup(app.runningScene());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(focusAt(), kNewGame);
    struct Step {
        KeyCode key;
        engine::Vec2 focus;
    } steps[] = {
        {KeyCode::Down, kNewGame},  // shows the focus, does not move it
        {KeyCode::Down, kContinue},
        {KeyCode::Down, kContinue},
        {KeyCode::Up, kNewGame},
        {KeyCode::Tab, kContinue},
        {KeyCode::Tab, kSoundCorner},
        {KeyCode::PadLeft, kMusicCorner},
        {KeyCode::PadDown, kSettingsCorner},
        {KeyCode::PadLeft, kMusicCorner},
    };
    for (const Step& s : steps) {
        app.key(s.key);
        EXPECT_EQ(focusAt(), s.focus) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(group->isFocusShown());
    app.tap(engine::Vec2(400, 400));  // nothing there
    app.step();
    EXPECT_FALSE(group->isFocusShown()) << "a touch hides the focus";
}

TEST_F(KeyboardMenusTest, EnterStartsANewGameAndAKeySkipsTheStartCard) {
    launchMenu();
    app.key(KeyCode::Enter);
    PopupGame* card = menuPopup();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getKind(), popupStartGame);
    app.stepSeconds(0.5f);
    app.key(KeyCode::Back);
    EXPECT_EQ(runningGame(), nullptr) << "the back key is no skip";
    app.key(KeyCode::Space);
    ASSERT_TRUE(within(0.8f, [&] { return runningGame() != nullptr; })) << "long before the card's 2.5 s";
    EXPECT_EQ(runningGame()->progress.gameLevel, 1);
}

// The question starts on No; Y and N answer it at once, Yes only once it has opened.
TEST_F(KeyboardMenusTest, TheExitQuestionStartsOnNoAndAnswersToYAndN) {
    launchMenu();
    app.key(KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    EXPECT_EQ(focusAt(), kDialogNo);
    app.key(KeyCode::PadA);
    ASSERT_TRUE(within(0.3f, [&] { return menuPopup() == nullptr; })) << "No closes it";

    app.key(KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    app.key(KeyCode::N);
    ASSERT_TRUE(within(0.3f, [&] { return menuPopup() == nullptr; }));
    EXPECT_FALSE(sent("exitGameNow"));

    app.key(KeyCode::PadB);  // B goes back like the back key
    ASSERT_NE(menuPopup(), nullptr);
    app.key(KeyCode::Y);
    EXPECT_FALSE(sent("exitGameNow")) << "not while it opens";
    app.stepSeconds(kPopupOpens);
    app.key(KeyCode::Y);
    EXPECT_TRUE(sent("exitGameNow"));
}

class KeyboardPauseTest : public KeyboardMenusTest, public ::testing::WithParamInterface<KeyCode> {
  protected:
    void SetUp() override {
        app.launch(TorvekApp::levelFirstScene());
        app.step();
        scene = runningGame();
        ASSERT_NE(scene, nullptr);
        keep = engine::RefPtr<GameScene>(scene);
        torvek::test::clearBoard(*scene);
    }
    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> keep;
};

// P and Start open the pause menu; once it has opened, the key of the case closes it and play goes on.
TEST_P(KeyboardPauseTest, PauseMenuOpensWithPOrStartAndClosesWithTheKey) {
    for (KeyCode opener : {KeyCode::P, KeyCode::PadStart}) {
        app.key(opener);
        ASSERT_NE(popupOf(scene), nullptr);
        EXPECT_TRUE(scene->level.isPauseGame);
        app.key(GetParam());
        app.step();
        EXPECT_NE(popupOf(scene), nullptr) << "not while it opens";
        app.stepSeconds(kPopupOpens);
        app.key(GetParam());
        ASSERT_TRUE(within(0.3f, [&] { return popupOf(scene) == nullptr; }));
        EXPECT_FALSE(scene->level.isPauseGame);
    }
}

INSTANTIATE_TEST_SUITE_P(Closers, KeyboardPauseTest,
                         ::testing::Values(KeyCode::P, KeyCode::PadStart, KeyCode::PadB, KeyCode::Back),
                         [](const auto& info) {
                             switch (info.param) {
                                 case KeyCode::P:
                                     return std::string("P");
                                 case KeyCode::PadStart:
                                     return std::string("Start");
                                 case KeyCode::PadB:
                                     return std::string("B");
                                 default:
                                     return std::string("Back");
                             }
                         });

TEST_F(KeyboardPauseTest, FromResumeLeftAndEnterGoToTheMenu) {
    app.key(KeyCode::P);
    app.stepSeconds(kPopupOpens);
    EXPECT_EQ(focusAt(), kPausePlay);
    app.key(KeyCode::Left);
    EXPECT_EQ(focusAt(), kPauseMenu);
    app.key(KeyCode::Enter);
    ASSERT_TRUE(within(1.0f, [&] { return runningMenu() != nullptr; }));
}

// The pad and the bomb button fade while keys are used and come back at the next touch; the stored control
// method stays.
TEST_F(KeyboardPauseTest, OnScreenControlsFadeWhileKeysAreUsed) {
    const int method = stored("control_method");
    engine::Node* pad = scene->fourDirButton;
    engine::Node* bomb = scene->bombButton;
    EXPECT_EQ(pad->getOpacity(), 255);
    app.press(KeyCode::Right);
    app.stepSeconds(0.5f);
    app.release(KeyCode::Right);
    EXPECT_EQ(pad->getOpacity(), 0);
    EXPECT_EQ(bomb->getOpacity(), 0);
    app.tap(engine::Vec2(400, 240));
    app.stepSeconds(0.3f);
    EXPECT_EQ(pad->getOpacity(), 255);
    EXPECT_EQ(bomb->getOpacity(), 255);
    EXPECT_EQ(stored("control_method"), method);
}

// A new game's first level shows the controls for a while; completing a level shows "Stage clear" while
// the level waits for the next card. Neither changes the level's own time.
TEST_F(KeyboardPauseTest, FirstLevelLineFadesAndStageClearShowsAtTheEnd) {
    PlayFeedback* feedback = scene->playFeedback;
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(feedback->getHintLabel(), nullptr);
    EXPECT_EQ(feedback->getHintLabel()->getString(), KeyHints::playLine(KeyHints::Device::Keyboard));
    EXPECT_TRUE(feedback->getHintLabel()->getParent()->isVisible());
    app.stepSeconds(6);
    EXPECT_FALSE(feedback->getHintLabel()->getParent()->isVisible());

    EXPECT_FALSE(feedback->getStageClearBanner()->isVisible());
    scene->handleCompleteLevel();
    app.step();
    EXPECT_TRUE(feedback->getStageClearBanner()->isVisible());
}

}  // namespace

namespace {

// A phone: touch first. The level is built after the host has said so, as on the page.
class TouchFirstHintsTest : public KeyboardMenusTest {
  protected:
    void SetUp() override {
        app.launch([this](TorvekApp& started) {
            app.stage().getEventDispatcher().setTouchFirst(true);
            return GameScene::createScene(started.services());
        });
        app.step();
        scene = runningGame();
        ASSERT_NE(scene, nullptr);
        keep = engine::RefPtr<GameScene>(scene);
    }
    KeyHints::Device shownList() {
        for (KeyHints::Device d :
             {KeyHints::Device::Touch, KeyHints::Device::Keyboard, KeyHints::Device::Gamepad})
            if (scene->keyHints->getList(d)->isVisible()) return d;
        ADD_FAILURE() << "no list shows";
        return KeyHints::Device::Touch;
    }
    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> keep;
};

TEST_F(TouchFirstHintsTest, HintsSpeakOfTouchesUntilAKeyIsUsedAndLieAboveTheBoard) {
    PlayFeedback* feedback = scene->playFeedback;
    ASSERT_NE(feedback->getHintLabel(), nullptr);
    EXPECT_EQ(feedback->getHintLabel()->getString(), KeyHints::playLine(KeyHints::Device::Touch));
    // The board's 13 rows of 34 points end at y 442; the line lies above them, in the head-up strip.
    const engine::Node* line = feedback->getHintLabel()->getParent();
    for (const engine::RefPtr<engine::Node>& piece : line->getChildren())
        EXPECT_GE(line->getPosition().y + piece->getBoundingBox().origin.y, 13 * 34);

    scene->pauseCommand();
    ASSERT_NE(popupOf(scene), nullptr);
    EXPECT_EQ(shownList(), KeyHints::Device::Touch);
    app.stepSeconds(kPopupOpens);
    scene->pauseCommand();
    ASSERT_TRUE(within(0.3f, [&] { return popupOf(scene) == nullptr; }));

    app.key(KeyCode::P);
    ASSERT_NE(popupOf(scene), nullptr);
    EXPECT_EQ(shownList(), KeyHints::Device::Keyboard) << "a key was used";
}

}  // namespace
