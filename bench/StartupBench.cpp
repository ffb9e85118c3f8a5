// Start-up and memory of the real programs, measured from outside: the time from starting `torvek --headless
// --frames 1` until it has drawn the first frame of the menu and exited, against a trivial SDL program run
// in turn with it; 200 s of level 100 run by `torvek --headless --no-draw`; and the peak resident memory of
// a 60 s headless level (level 100, drawn into the headless surface, the player alive throughout).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BenchStats.h"
#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "perf/HeavyLevel.h"
#include "support/TempDir.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::TempDir;

constexpr double kStartupRatioBudget = 3;
constexpr double kRssBudgetMb = 45;
constexpr int kLevelFrames = 60 * 60;
constexpr int kNoDrawFrames = 200 * 60;
constexpr double kNoDrawBudgetSeconds = 0.1;
// The menu's continue button, tapped on the tenth frame.
constexpr const char* kContinueTap = "400,120@10";

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakRssMb = 0;
};

// Runs the program to its end with its output discarded; wall time and the child's peak resident memory.
ChildRun runChild(const std::vector<std::string>& args) {
    ChildRun run;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = secondsSince(t0);
    run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    std::vector<double> times, trivial, ratios, rss;
    for (auto _ : state) {
        TempDir dir;
        // In turn, so that both see the same machine.
        const ChildRun run =
            runChild({TORVEK_BINARY, "--headless", "--frames", "1", "--data-dir", dir.path()});
        const ChildRun floor = runChild({TORVEK_TRIVIAL_SDL_BINARY});
        if (!run.ok || !floor.ok) {
            state.SkipWithError(run.ok ? "the trivial SDL program failed"
                                       : "torvek --headless --frames 1 failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(run.seconds);
        trivial.push_back(floor.seconds);
        ratios.push_back(run.seconds / floor.seconds);
        rss.push_back(run.peakRssMb);
    }
    const double median = torvek::bench::median(times), floorMedian = torvek::bench::median(trivial);
    state.counters["median_ms"] = median * 1e3;
    state.counters["max_ms"] = torvek::bench::quantile(times, 1.0) * 1e3;
    state.counters["trivial_sdl_ms"] = floorMedian * 1e3;
    state.counters["ratio"] = floorMedian > 0 ? median / floorMedian : 0;
    state.counters["pair_ratio_median"] = torvek::bench::median(ratios);
    state.counters["budget_ratio"] = kStartupRatioBudget;
    state.counters["menu_rss_mb"] = torvek::bench::quantile(rss, 1.0);
}
BENCHMARK(BM_StartupToFirstMenuFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// 200 s of level 100 with the game itself: a saved game at level 100, continued from the menu, then run
// without drawing; the whole process, start-up included.
void BM_NoDrawLevelOfTheGame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        TempDir dir;
        const std::string data = dir.path() + "/";
        {
            engine::Settings store(engine::Engine::settingsFilePath(data));
            torvek::test::HeavyLevel::storeSavedGame(store, data, torvek::test::HeavyLevel::kLevel, 1, 1);
        }
        const ChildRun run =
            runChild({TORVEK_BINARY, "--headless", "--no-draw", "--frames", std::to_string(kNoDrawFrames),
                      "--tap", kContinueTap, "--seed", "1", "--data-dir", dir.path()});
        if (!run.ok) {
            state.SkipWithError("torvek --headless --no-draw failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(run.seconds);
    }
    state.counters["median_s"] = torvek::bench::median(times);
    state.counters["max_s"] = torvek::bench::quantile(times, 1.0);
    state.counters["budget_s"] = kNoDrawBudgetSeconds;
    state.counters["frames"] = kNoDrawFrames;
}
BENCHMARK(BM_NoDrawLevelOfTheGame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_PeakRssOfHeadlessLevel(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        TempDir dir;
        const ChildRun run = runChild({TORVEK_LEVEL_RUN_BINARY, dir.path(), std::to_string(kLevelFrames)});
        if (!run.ok) {
            state.SkipWithError("the headless level did not run to its end with the player alive");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakRssMb);
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["budget_mb"] = kRssBudgetMb;
    state.counters["frames"] = kLevelFrames;
}
BENCHMARK(BM_PeakRssOfHeadlessLevel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
