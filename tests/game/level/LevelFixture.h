#pragma once

#include <gtest/gtest.h>

#include "enemies/BaseEnemy.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"

// A level on the headless engine, opened straight into the game scene. clearBoard() leaves only rocks and
// takes the enemies off, so a test lays out exactly the obstacles it needs.
class LevelTest : public ::testing::Test {
  protected:
    explicit LevelTest(torvek::test::TestAppOptions options = {}) : app(options) {}

    void SetUp() override {
        app.launch(TorvekApp::levelFirstScene());
        scene = app.level();
        ASSERT_NE(scene, nullptr);
        keepScene = engine::RefPtr<GameScene>(scene);
        ASSERT_NE(scene->level.player, nullptr);
        player = scene->level.player;
    }

    void clearBoard() {
        torvek::test::clearBricks(*scene);
        torvek::test::removeEnemies(*scene);
    }

    engine::Vec2 centre(int i, int j) const { return scene->level.gameUtility->getCellCentre(i, j); }
    Titles* tile(int i, int j) const { return scene->level.board[i][j]; }
    int countTiles(TitlesType type) const {
        int n = 0;
        for (int i = 0; i < kBoardColumns; ++i)
            for (int j = 0; j < kBoardRows; ++j) n += tile(i, j)->getTitlesType() == type ? 1 : 0;
        return n;
    }
    void markBomb(int i, int j, bool used = true) {
        scene->level.gameUtility->setPosBombAlreadyUsedByIndex(i, j, used);
    }

    // Starts the player walking in `dir` from `at`, as a forced control command does.
    void walkFrom(const engine::Vec2& at, float angle) {
        player->setPosition(at);
        scene->receiveJoystickCommand(angle, true);
    }
    // Runs the movement alone for `seconds` in frames of `dt`.
    void move(float seconds, float dt) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene->movement.moveTorvekManPlayer(dt);
    }

    torvek::test::TestApp app;
    GameScene* scene = nullptr;
    // Keeps the scene readable even if the level's own flow replaces it.
    engine::RefPtr<GameScene> keepScene;
    TorvekManPlayer* player = nullptr;
};
