#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"
#include "ui/PopupScene.h"

namespace outcomes {

constexpr float kFrame = torvek::test::TestApp::kFrame;

using torvek::test::findLabel;
using torvek::test::findNode;

// The headless app with helpers to lay down a saved game before a level opens, to play through the game's
// screens and to read back what the level's end stored.
class OutcomeWorld {
  public:
    explicit OutcomeWorld(torvek::test::TestAppOptions options = {}) : app(options) {}

    engine::Settings& store() { return app.engine().settings(); }
    int stored(const char* key) { return store().getIntegerForKey(key); }
    void setStored(const char* key, int value) {
        store().setIntegerForKey(key, value);
        store().flush();
    }

    std::string saveFilePath() { return app.engine().files().getWritablePath() + "game_data.plist"; }
    engine::ValueMap savedFile() { return engine::plist::readFile(saveFilePath()); }
    // An entry of the saved-game file as an integer; -999 when it is missing.
    int fileValue(const char* key) {
        engine::ValueMap file = savedFile();
        auto it = file.find(key);
        return it == file.end() ? -999 : it->second.asInt();
    }

    // What a previous attempt leaves behind: the store's three keys and the file's nine entries.
    using Save = torvek::test::SavedGame;
    void storeSave(const Save& s) {
        ASSERT_TRUE(torvek::test::writeSavedGame(store(), app.engine().files().getWritablePath(), s));
    }

    // Opens the app straight into the stored level and clears its board.
    void openLevel() {
        app.launch(TorvekApp::levelFirstScene());
        app.step();
        adoptRunningGame();
    }

    // Takes the game scene on stage as the one the helpers work on and clears its board: no bricks, no
    // enemies, the door and the power-up hidden off the board, the player on cell (1, 1).
    void adoptRunningGame() {
        scene = runningGame();
        ASSERT_NE(scene, nullptr);
        keepScene = engine::RefPtr<GameScene>(scene);
        torvek::test::clearBoard(*scene);
        scene->level.player->setPosition(centre(1, 1));
    }

    // Takes the level's enemies off the board (without the points a blast would give).
    void clearEnemies() { torvek::test::removeEnemies(*scene); }

    engine::Vec2 centre(int i, int j) const { return scene->level.gameUtility->getCellCentre(i, j); }

    // Uncovers the door on cell (3, 1) and stands the player on it; the next frame completes the level.
    void standOnOpenDoor() {
        scene->level.door->setPosition(centre(3, 1));
        scene->level.door->setVisible(true);
        scene->level.doorRect = scene->level.door->getBoundingBox();
        scene->level.player->setPosition(centre(3, 1));
    }

    GameScene* runningGame() { return findNode<GameScene>(app.runningScene()); }
    PopupScene* runningCard() { return findNode<PopupScene>(app.runningScene()); }
    MenuScene* runningMenu() { return findNode<MenuScene>(app.runningScene()); }
    bool offerShown() { return findLabel(scene, "Out of Lives") != nullptr; }

    // Steps frames until `done` holds; the seconds of game time that took, or -1 after `limit` seconds.
    template <class Pred>
    float secondsUntil(Pred done, float limit) {
        int frames = 0;
        while (!done()) {
            if (frames * kFrame > limit) return -1;
            app.step();
            ++frames;
        }
        return frames * kFrame;
    }

    // Taps a menu button and follows the start card into the level it opens; the card's number.
    std::string startFromMenu(const engine::Vec2& button) {
        if (!runningMenu()) return "no menu";
        // Touches are ignored while the menu fades in.
        secondsUntil([&] { return !app.stage().isInTransition(); }, 1);
        app.tap(button);
        app.step();
        MenuScene* menu = runningMenu();
        engine::Label* number = findNode<engine::Label>(menu ? menu->getChildByTag(kPopupTag) : nullptr);
        const std::string shown = number ? number->getString() : "no start card";
        if (secondsUntil([&] { return runningGame() != nullptr; }, 4) < 0) return "no level";
        adoptRunningGame();
        return shown;
    }

    // Waits for the stage card and then the level it opens; the card's number.
    std::string nextStage() {
        if (secondsUntil([&] { return runningCard() != nullptr; }, 4) < 0) return "no card";
        engine::Label* number = findNode<engine::Label>(runningCard());
        const std::string shown = number ? number->getString() : "no number";
        if (secondsUntil([&] { return runningGame() != nullptr; }, 4) < 0) return "no level";
        adoptRunningGame();
        return shown;
    }

    // Completes the running level on its door in the next frame.
    void completeLevel() {
        standOnOpenDoor();
        app.step();
    }

    torvek::test::TestApp app;
    GameScene* scene = nullptr;
    // Keeps the scene readable after the level's own flow has replaced it.
    engine::RefPtr<GameScene> keepScene;
};

class OutcomeTest : public ::testing::Test, public OutcomeWorld {
  protected:
    explicit OutcomeTest(torvek::test::TestAppOptions options = {}) : OutcomeWorld(std::move(options)) {}
};

}  // namespace outcomes
