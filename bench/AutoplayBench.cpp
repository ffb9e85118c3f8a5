// The autoplayer's thinking for one frame at its heaviest: a crowded late board (bricks, the fifteen enemies
// of level 100 and its time-out wave near the player, ten bombs laid with a blast of 15) and a planner that
// has no goal yet, so that it searches for a place to bomb and checks the ways out of the best of them.
#include <benchmark/benchmark.h>

#include <random>

#include "autoplay/Planner.h"
#include "enemies/AllocationCounter.h"

namespace {

using autoplay::BoardView;
using autoplay::Ground;

BoardView crowdedBoard() {
    BoardView v;
    std::mt19937 random(29);
    for (int i = 0; i < kBoardColumns; ++i)
        for (int j = 0; j < kBoardRows; ++j) {
            const bool rock = i == 0 || j == 0 || i == kBoardColumns - 1 || j == kBoardRows - 1 ||
                              (i % 2 == 0 && j % 2 == 0);
            v.ground[i][j] = rock ? Ground::rock : random() % 100 < 35 ? Ground::brick : Ground::open;
        }
    auto open = [&](int i, int j) { v.ground[i][j] = Ground::open; };
    for (int i = 1; i < kBoardColumns - 1; ++i) open(i, 5);
    for (int j = 1; j < kBoardRows - 1; ++j) open(11, j);
    v.playerX = kCellSize * 11 + kCellSize / 2;
    v.playerY = kCellSize * 5 + kCellSize / 2;
    v.blastLength = 15;
    v.bombsFree = 1;
    v.playerSpeed = 115;
    for (int e = 0; e < 15; ++e) {
        int i = 1 + static_cast<int>(random() % (kBoardColumns - 2)),
            j = 1 + static_cast<int>(random() % (kBoardRows - 2));
        open(i, j);
        v.enemies[v.enemyCount++] = autoplay::SeenEnemy{kCellSize * i + kCellSize / 2,
                                                        kCellSize * j + kCellSize / 2,
                                                        60.0f + 5 * e,
                                                        e % 3 == 0,
                                                        e % 2 == 0,
                                                        moveRight};
    }
    for (int b = 0; b < 9; ++b) {
        const int i = 3 + 2 * b, j = b % 2 ? 3 : 7;
        open(i, j);
        v.bombs[v.bombCount++] = autoplay::SeenBomb{i, j, 40 + 17 * b, false};
    }
    return v;
}

void BM_AutoplayDecision(benchmark::State& state) {
    const BoardView view = crowdedBoard();
    size_t allocations = 0, calls = 0;
    for (auto _ : state) {
        autoplay::Planner planner;
        AllocationCounter counter;
        benchmark::DoNotOptimize(planner.decide(view));
        allocations += counter.count();
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_AutoplayDecision)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
