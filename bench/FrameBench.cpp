// The game's frame: the step under the heaviest load, the heap allocations of its frames, and whole levels
// simulated headless at 60 steps per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchStats.h"
#include "enemies/AllocationCounter.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "game/Titles.h"
#include "perf/HeavyLevel.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::HeavyLevel;
using torvek::test::TestApp;

constexpr double kStepBudgetUs = 167;
constexpr int kLevelSeconds = 200;
constexpr int kStepsPerSecond = 60;
constexpr double kLevelBudgetSeconds = 1.0;

// Starts the next cycle of the heavy level when the last one is over: enemies back in range, ten bombs laid
// and set off.
void rearmIfIdle(TestApp& app, HeavyLevel& level) {
    if (level.bombsBusy()) return;
    level.placeEnemies();
    app.audio().clearCalls();
    level.layAndTrigger();
}

// Runs whole cycles, untimed, so that the pools have grown to what the cycles need.
void warmUp(TestApp& app, HeavyLevel& level, int cycles) {
    for (int c = 0; c < cycles; ++c) {
        rearmIfIdle(app, level);
        for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.bombsBusy(); ++f) app.step();
    }
}

void BM_HeavyFrameStep(benchmark::State& state) {
    TestApp app;
    HeavyLevel level(app);
    if (!level.ok()) {
        state.SkipWithError(level.why());
        return;
    }
    warmUp(app, level, 3);
    engine::Stage& stage = app.stage();
    engine::Renderer* renderer = stage.getRenderer();
    stage.setRenderer(nullptr);  // the step without drawing
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    double inRange = 0, blasts = 0;
    for (auto _ : state) {
        rearmIfIdle(app, level);
        const Clock::time_point t0 = Clock::now();
        stage.step(TestApp::kFrame);
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        samples.push_back(s);
        inRange += level.enemiesInChaseRange();
        blasts += level.blastsShowing();
    }
    stage.setRenderer(renderer);
    const double frames = static_cast<double>(samples.size());
    state.counters["median_us"] = torvek::bench::median(samples) * 1e6;
    state.counters["p99_us"] = torvek::bench::quantile(samples, 0.99) * 1e6;
    state.counters["max_us"] = torvek::bench::quantile(samples, 1.0) * 1e6;
    state.counters["budget_us"] = kStepBudgetUs;
    state.counters["enemies"] = static_cast<double>(level.scene()->level.enemies.size());
    state.counters["chasers"] = level.chasingEnemies();
    state.counters["in_range"] = inRange / frames;
    state.counters["blasts"] = blasts / frames;
}
BENCHMARK(BM_HeavyFrameStep)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_HeavyFrameAllocations(benchmark::State& state) {
    if (!AllocationCounter::works()) {
        state.SkipWithError("operator new is replaced elsewhere in this program");
        return;
    }
    TestApp app;
    HeavyLevel level(app);
    if (!level.ok()) {
        state.SkipWithError(level.why());
        return;
    }
    // Only the game's own work is counted: laying, the trigger and the frames, drawing into the null
    // renderer included.
    auto countedCycle = [&](int& frames) {
        level.placeEnemies();
        app.audio().clearCalls();
        AllocationCounter counter;
        level.layAndTrigger();
        for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.bombsBusy(); ++f, ++frames) app.step();
        return counter.count();
    };
    int warmFrames = 0, frames = 0;
    const size_t firstCycle = countedCycle(warmFrames);
    for (int c = 0; c < 2; ++c) countedCycle(warmFrames);
    size_t allocations = 0;
    for (auto _ : state)
        for (int c = 0; c < 40; ++c) allocations += countedCycle(frames);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : -1;
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["frames"] = frames;
    state.counters["first_cycle_allocs"] = static_cast<double>(firstCycle);
}
BENCHMARK(BM_HeavyFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole level of 200 s at 60 steps per second, without drawing. Argument 0: level 100 as the player meets
// it, the player walled in at the start so that the level runs its full time; 1: the heavy level throughout.
void BM_WholeLevel(benchmark::State& state) {
    const bool heavy = state.range(0) == 1;
    const int steps = kLevelSeconds * kStepsPerSecond;
    std::vector<double> samples;
    bool survived = true;
    int countdown = -1;
    for (auto _ : state) {
        TestApp app;
        std::unique_ptr<HeavyLevel> level;
        if (heavy) {
            level = std::make_unique<HeavyLevel>(app);
            if (!level->ok()) {
                state.SkipWithError(level->why());
                return;
            }
        } else {
            engine::Engine& e = app.engine();
            HeavyLevel::storeSavedGame(e.settings(), e.files().getWritablePath(), HeavyLevel::kLevel, 1, 1);
            app.launch([] { return GameScene::createScene(); });
            GameScene* scene = GameScene::instance;
            if (!scene) {
                state.SkipWithError("the game scene did not start");
                return;
            }
            scene->level.board[1][2]->setTitlesType(titleRock);
            scene->level.board[2][1]->setTitlesType(titleRock);
        }
        engine::Stage& stage = app.stage();
        engine::Renderer* renderer = stage.getRenderer();
        stage.setRenderer(nullptr);
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            if (level) rearmIfIdle(app, *level);
            stage.step(TestApp::kFrame);
        }
        const double s = secondsSince(t0);
        stage.setRenderer(renderer);
        state.SetIterationTime(s);
        samples.push_back(s);
        GameScene* scene = GameScene::instance;
        survived = survived && scene && !scene->level.isPauseGame;
        countdown = scene ? scene->timeGame : -1;
    }
    state.counters["median_s"] = torvek::bench::median(samples);
    state.counters["max_s"] = torvek::bench::quantile(samples, 1.0);
    state.counters["budget_s"] = kLevelBudgetSeconds;
    state.counters["steps"] = steps;
    state.counters["player_alive"] = survived ? 1 : 0;
    state.counters["countdown_end"] = countdown;
}
BENCHMARK(BM_WholeLevel)
    ->ArgName("heavy")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
