// Start-up and memory of the real programs, measured from outside: the time from starting `torvek --headless
// --frames 1` until it has drawn the first frame of the menu and exited, and the peak resident memory of a
// 60 s headless level (level 100, drawn into the headless surface).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BenchStats.h"
#include "support/TempDir.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::TempDir;

constexpr double kStartupBudgetMs = 300;
constexpr double kRssBudgetMb = 80;
constexpr int kLevelFrames = 60 * 60;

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
    std::vector<double> times, rss;
    for (auto _ : state) {
        TempDir dir;
        const ChildRun run =
            runChild({TORVEK_BINARY, "--headless", "--frames", "1", "--data-dir", dir.path()});
        if (!run.ok) {
            state.SkipWithError("torvek --headless --frames 1 failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        times.push_back(run.seconds);
        rss.push_back(run.peakRssMb);
    }
    state.counters["median_ms"] = torvek::bench::median(times) * 1e3;
    state.counters["max_ms"] = torvek::bench::quantile(times, 1.0) * 1e3;
    state.counters["budget_ms"] = kStartupBudgetMs;
    state.counters["menu_rss_mb"] = torvek::bench::quantile(rss, 1.0);
}
BENCHMARK(BM_StartupToFirstMenuFrame)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_PeakRssOfHeadlessLevel(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        TempDir dir;
        const ChildRun run = runChild({TORVEK_LEVEL_RUN_BINARY, dir.path(), std::to_string(kLevelFrames)});
        if (!run.ok) {
            state.SkipWithError("the headless level did not run");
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
