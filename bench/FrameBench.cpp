// The game's frame: the step under the heaviest load (the scene walk and the sort included, into a renderer
// that draws nothing), the heap allocations of drawn frames, and whole levels simulated headless at 60 steps
// per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchStats.h"
#include "enemies/AllocationCounter.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/Titles.h"
#include "perf/BusyPlay.h"
#include "perf/HeavyLevel.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::BusyPlay;
using torvek::test::HeavyLevel;
using torvek::test::TestApp;

constexpr double kStepBudgetUs = 25;
constexpr int kLevelSeconds = 200;
constexpr int kStepsPerSecond = 60;
constexpr double kLevelBudgetSeconds = 1.0;

// Starts the next cycle of the heavy level when the last one is over: enemies back in range, the bombs laid
// and set off (when there are none to lay, every 40 frames).
void rearmIfIdle(TestApp& app, HeavyLevel& level, int bombs = HeavyLevel::kBombs) {
    static int idle = 0;
    if (level.bombsBusy() || (bombs == 0 && ++idle % 40 != 0)) return;
    level.placeEnemies();
    app.audio().clearCalls();
    level.layAndTrigger(bombs);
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

// How the step grows: argument 0 adds chasing enemies to the heavy level's (about 15, 30, 60 and 120 in
// range), argument 1 is the bombs laid per cycle (0, 2, 5 or 10 blasts).
void BM_FrameStepScaling(benchmark::State& state) {
    TestApp app;
    HeavyLevel level(app);
    if (!level.ok()) {
        state.SkipWithError(level.why());
        return;
    }
    level.addChasers(static_cast<int>(state.range(0)));
    const int bombs = static_cast<int>(state.range(1));
    engine::Stage& stage = app.stage();
    for (int f = 0; f < 120; ++f) {
        rearmIfIdle(app, level, bombs);
        stage.step(TestApp::kFrame);
    }
    std::vector<double> samples;
    double inRange = 0, blasts = 0;
    for (auto _ : state) {
        rearmIfIdle(app, level, bombs);
        const Clock::time_point t0 = Clock::now();
        stage.step(TestApp::kFrame);
        const double s = secondsSince(t0);
        state.SetIterationTime(s);
        samples.push_back(s);
        inRange += level.enemiesInChaseRange();
        blasts += level.blastsShowing();
    }
    const double frames = static_cast<double>(samples.size());
    state.counters["median_us"] = torvek::bench::median(samples) * 1e6;
    state.counters["in_range"] = inRange / frames;
    state.counters["blasts"] = blasts / frames;
    state.counters["player_alive"] = level.scene()->level.isPauseGame ? 0 : 1;
}
BENCHMARK(BM_FrameStepScaling)
    ->ArgNames({"extra_chasers", "bombs"})
    ->ArgsProduct({{0, 15, 45, 105}, {0, 10}})
    ->Args({0, 2})
    ->Args({0, 5})
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

// Heap allocations of drawn frames (SDL's software renderer), counted at malloc for every thread: the heavy
// level's cycles (laying, the trigger and the frames) and busy play's rounds (their frames; building and
// taking down the pause popup are left out), once the first ones have run.
void BM_DrawnFrameAllocations(benchmark::State& state) {
    if (!AllocationCounter::works()) {
        state.SkipWithError("allocations cannot be counted in this build");
        return;
    }
    torvek::test::TestAppOptions drawn;
    drawn.drawing = true;
    int heavyFrames = 0, busyFrames = 0;
    size_t heavyAllocations = 0, busyAllocations = 0, popupAllocations = 0, firstCycle = 0;
    for (auto _ : state) {
        {
            TestApp app(drawn);
            HeavyLevel level(app);
            if (!level.ok()) {
                state.SkipWithError(level.why());
                return;
            }
            auto countedCycle = [&](int& frames) {
                level.placeEnemies();
                app.audio().clearCalls();
                AllocationCounter counter;
                level.layAndTrigger();
                for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.bombsBusy(); ++f, ++frames)
                    app.step();
                return counter.count();
            };
            int warmFrames = 0;
            firstCycle = countedCycle(warmFrames);
            countedCycle(warmFrames);
            for (int c = 0; c < 20; ++c) heavyAllocations += countedCycle(heavyFrames);
        }
        TestApp app(drawn);
        BusyPlay play(app);
        if (!play.ok() || !play.round()) {
            state.SkipWithError(play.why());
            return;
        }
        std::unique_ptr<AllocationCounter> counter;
        auto observe = [&](BusyPlay::Phase phase, bool before) {
            if (before) {
                counter = std::make_unique<AllocationCounter>();
                return;
            }
            (phase == BusyPlay::Phase::Running ? busyAllocations : popupAllocations) += counter->count();
            counter.reset();
        };
        for (int r = 0; r < 4 && play.roundsLeft() > 0; ++r) {
            if (!play.round(observe)) {
                state.SkipWithError(play.why());
                return;
            }
            busyFrames += play.frames;
        }
    }
    const double frames = heavyFrames + busyFrames;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(heavyAllocations + busyAllocations) / frames : -1;
    state.counters["heavy_allocs"] = static_cast<double>(heavyAllocations);
    state.counters["heavy_frames"] = heavyFrames;
    state.counters["busy_allocs"] = static_cast<double>(busyAllocations);
    state.counters["busy_frames"] = busyFrames;
    state.counters["popup_changes_allocs"] = static_cast<double>(popupAllocations);
    state.counters["first_cycle_allocs"] = static_cast<double>(firstCycle);
}
BENCHMARK(BM_DrawnFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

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
            app.launch(TorvekApp::levelFirstScene());
            GameScene* scene = app.level();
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
        GameScene* scene = app.level();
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
