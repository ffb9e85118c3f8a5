#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bombs/Bomb.h"
#include "bombs/BombPools.h"
#include "bombs/ExplosionPool.h"
#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/audio/RecordingAudio.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"

// A level on the headless engine with a known board: the real app starts straight into a game scene, then
// every brick is cleared and the level's enemies are taken off, so each test lays out only what it needs.
class BombSceneTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = torvek::test::TestApp::kFrame;

    explicit BombSceneTest(torvek::test::TestAppOptions options = {}) : testApp(options) {}

    void SetUp() override {
        testApp.launch(TorvekApp::levelFirstScene());
        frame();
        scene = testApp.level();
        ASSERT_NE(scene, nullptr);
        clearLevel();
    }

    engine::RecordingAudio& audio() { return testApp.audio(); }
    GameUtility& utility() { return *scene->level.gameUtility; }
    BombPools& pools() { return *scene->bombPools; }

    void frame() { testApp.step(); }
    // Whole frames for about `seconds`.
    void run(float seconds) { testApp.step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Every brick becomes ground; the enemies, the door and the power-up leave the board.
    void clearLevel() {
        torvek::test::clearBoard(*scene);
        scene->level.player->setPosition(centre(1, 1));
    }

    engine::Vec2 centre(int i, int j) const { return scene->level.gameUtility->getCellCentre(i, j); }
    Titles* tile(int i, int j) const { return scene->level.board[i][j]; }
    void brick(int i, int j) { tile(i, j)->setTitlesType(titleBrick); }

    // Stands the player on the cell and presses the bomb button; the bomb laid there, or null.
    Bomb* layAt(int i, int j) {
        scene->level.player->setPosition(centre(i, j));
        const size_t before = scene->blasts.activeBombs.size();
        scene->putBombCommand();
        return scene->blasts.activeBombs.size() > before ? scene->blasts.activeBombs.back() : nullptr;
    }

    // Puts the uncovered door on a cell.
    void openDoorAt(int i, int j) {
        scene->level.door->setPosition(centre(i, j));
        scene->level.door->setVisible(true);
        scene->level.doorRect = scene->level.door->getBoundingBox();
    }

    int enemiesOnBoard() const {
        int n = 0;
        for (const auto& child : scene->level.boardLayer->getChildren())
            if (dynamic_cast<BaseEnemy*>(child.get())) ++n;
        return n;
    }

    torvek::test::TestApp testApp;
    GameScene* scene = nullptr;
};
