#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "enemies/BaseEnemy.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "support/TestApp.h"

// A headless engine with a running scene, a board of real tiles drawn from a map, a level utility for the
// bomb grid, and enemies made by their real factories. Map rows are given top row (row 12) first; '#' rock,
// '+' brick,
// '.' ground, 'o' ground holding a bomb.
class EnemyTestWorld : public ::testing::Test {
  protected:
    using Board = BaseEnemy::Board;

    void SetUp() override;
    void TearDown() override;

    // The standard layout: outer wall and pillars where both indices are even, ground elsewhere.
    static std::vector<std::string> standardMap();
    // Outer wall only, ground inside.
    static std::vector<std::string> openMap();
    void layBoard(const std::vector<std::string>& rows);
    void setTile(int column, int row, TitlesType type);
    void setBomb(int column, int row, bool bomb);
    Board board() { return boardTiles; }

    // An enemy of the kind, added to the scene at `position`, not yet started.
    template <class Kind>
    Kind* add(const engine::Vec2& position) {
        engine::RefPtr<Kind> enemy = Kind::create();
        if (!enemy) return nullptr;
        enemy->setAnchorPoint({0.5f, 0.5f});
        enemy->setPosition(position);
        enemy->setBombGrid(utility.get());
        scene->addChild(enemy);
        return enemy.get();
    }
    // As add, then started and pointed in `dir` (command and shown direction both).
    template <class Kind>
    Kind* addRunning(const engine::Vec2& position, moveDirection dir) {
        Kind* enemy = add<Kind>(position);
        if (!enemy) return nullptr;
        enemy->starting();
        enemy->dirCommand = dir;
        enemy->direction = dir;
        return enemy;
    }

    static engine::Vec2 centre(int column, int row) { return {34.0f * column + 17, 34.0f * row + 17}; }
    static engine::Vec2 cell(int column, int row) {
        return {static_cast<float>(column), static_cast<float>(row)};
    }
    // Steps the whole stage (actions, then scheduled calls) `frames` times.
    void stepStage(float dt, int frames = 1);

    // A seed after which GameRandom::next() % n first gives `value`.
    static unsigned seedGiving(int n, int value);

    std::unique_ptr<torvek::test::TestApp> app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<GameUtility> utility;
    Titles* boardTiles[kBoardColumns][kBoardRows] = {};
    engine::Vec2 grid[kBoardColumns][kBoardRows];
};
