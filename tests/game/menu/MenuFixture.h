#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/MButton.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"

namespace menu {

constexpr float kFrame = torvek::test::TestApp::kFrame;
// The opening zoom and its settle time, with a frame to spare.
constexpr float kPopupOpens = 0.6f + 2 * kFrame;

// Where the menu's buttons and the dialogs' buttons sit on screen.
const engine::Vec2 kNewGame(400, 200);
const engine::Vec2 kContinue(400, 120);
const engine::Vec2 kSoundCorner(755, 440);
const engine::Vec2 kMusicCorner(690, 440);
const engine::Vec2 kHighScoreCorner(45, 440);
const engine::Vec2 kRateCorner(110, 440);
const engine::Vec2 kSettingsCorner(755, 375);
const engine::Vec2 kDialogNo(260, 200);
const engine::Vec2 kDialogYes(540, 200);
// The pause panel is centred at (400, 240) without a promotional picture.
const engine::Vec2 kPauseMenu(340, 330);
const engine::Vec2 kPausePlay(460, 330);
const engine::Vec2 kPausePad(340, 170);
const engine::Vec2 kPauseJoystick(460, 170);

using torvek::test::findNode;

// The headless app with a fresh store, and helpers to reach the menu, its popup and the game scene.
class MenuWorld {
  public:
    explicit MenuWorld(torvek::test::TestAppOptions options = {}) : app(std::move(options)) {}

    engine::Settings& store() { return app.engine().settings(); }
    int stored(const char* key) { return store().getIntegerForKey(key); }
    void setStored(const char* key, int value) {
        store().setIntegerForKey(key, value);
        store().flush();
    }
    // What the store file holds, read by a second store: proves the value was flushed.
    int flushed(const char* key) {
        return engine::Settings(engine::Engine::settingsFilePath(app.dataDir())).getIntegerForKey(key);
    }

    MenuScene* runningMenu() { return findNode<MenuScene>(app.runningScene()); }
    GameScene* runningGame() { return findNode<GameScene>(app.runningScene()); }
    PopupGame* popupOf(engine::Node* screen) {
        return screen ? dynamic_cast<PopupGame*>(screen->getChildByTag(kPopupTag)) : nullptr;
    }
    PopupGame* menuPopup() { return popupOf(runningMenu()); }
    // The stage number a start card shows, or "" without one.
    static std::string cardNumber(engine::Node* root) {
        if (!root) return "";
        if (auto* label = dynamic_cast<engine::Label*>(root)) {
            const std::string& text = label->getString();
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return text;
        }
        for (const auto& child : root->getChildren()) {
            const std::string number = cardNumber(child.get());
            if (!number.empty()) return number;
        }
        return "";
    }
    bool shows(MButton* button, const char* frame) {
        return button && button->getImage() &&
               button->getImage()->getSpriteFrame() == app.engine().frames().getSpriteFrameByName(frame);
    }
    // Steps until `done` holds; false after `seconds`.
    template <class Pred>
    bool within(float seconds, Pred done) {
        return app.stepUntil(done, static_cast<int>(seconds / kFrame) + 1);
    }

    torvek::test::TestApp app;
};

}  // namespace menu
