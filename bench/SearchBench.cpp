// The path search alone, over its worst cases: 21 cells taken off the open list, each with four open
// neighbours. Every call searches afresh: the calls alternate between two boards holding the same tiles, so
// that the enemy's record of its last search never answers for it.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "enemies/AllocationCounter.h"
#include "enemies/BaseEnemy.h"
#include "enemies/EnemyKinds.h"
#include "game/GameScene.h"
#include "model/Titles.h"
#include "support/TestApp.h"

namespace {

using torvek::test::TestApp;

engine::Vec2 cell(int column, int row) {
    return engine::Vec2(static_cast<float>(column), static_cast<float>(row));
}

// A game scene whose inside is open ground, pillars and bricks gone, so that every cell has four open
// neighbours; its enemies are off the board.
struct OpenField {
    TestApp app;
    GameScene* scene = nullptr;
    engine::RefPtr<Quorb> enemy;

    OpenField() {
        app.launch(TorvekApp::levelFirstScene());
        app.step();
        scene = app.level();
        if (!scene) return;
        for (int i = 1; i < kBoardColumns - 1; ++i)
            for (int j = 1; j < kBoardRows - 1; ++j) scene->level.board[i][j]->setTitlesType(titleEmpty);
        for (BaseEnemy* e : scene->level.enemies) e->removeFromParent();
        scene->level.enemies.clear();
        enemy = Quorb::create();
    }
};

// Argument 0: the target 20 cells away along an open row, found as the 21st cell taken; 1: the target walled
// in by rocks, so the search gives up after 21 cells.
void BM_ShortestPathWorstCase(benchmark::State& state) {
    // Booted once for all runs of this program.
    static OpenField field;
    if (!field.scene || !field.enemy) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    BaseEnemy::Board board = field.scene->level.board;
    static Titles* twinTiles[kBoardColumns][kBoardRows];
    std::copy(&board[0][0], &board[0][0] + kBoardColumns * kBoardRows, &twinTiles[0][0]);
    BaseEnemy::Board boards[2] = {board, twinTiles};
    const bool walledIn = state.range(0) == 1;
    engine::Vec2 from = cell(2, 6), to = cell(22, 6);
    const engine::Vec2 walls[] = {cell(11, 8), cell(13, 8), cell(12, 7), cell(12, 9)};
    auto setWalls = [&](TitlesType type) {
        for (const engine::Vec2& c : walls)
            board[static_cast<int>(c.x)][static_cast<int>(c.y)]->setTitlesType(type);
    };
    if (walledIn) {
        from = cell(12, 2);
        to = cell(12, 8);
    }
    setWalls(walledIn ? titleRock : titleEmpty);
    const size_t expected = walledIn ? 0 : 21;
    if (field.enemy->getShortestPath(from, to, board).size() != expected ||
        field.enemy->getShortestPath(from, to, twinTiles).size() != expected) {
        state.SkipWithError("the board does not give the case it should");
        return;
    }
    size_t allocations = 0;
    {
        AllocationCounter counter;
        size_t call = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(field.enemy->getShortestPath(from, to, boards[++call % 2]).data());
        }
        allocations = counter.count();
    }
    state.counters["allocs_per_call"] =
        AllocationCounter::works()
            ? static_cast<double>(allocations) / static_cast<double>(state.iterations())
            : -1;
}
BENCHMARK(BM_ShortestPathWorstCase)
    ->ArgName("walled_in")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(0.05)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kNanosecond);

}  // namespace
