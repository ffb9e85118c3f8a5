// How fast the leaderboard service verifies a run: a recorded replay played in-process with the game's own
// rules, drawing nothing, from reading the file to the verdict (the engine and the app started and torn down
// each time, as the service's verifier does). The figure is game time per second of one core.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "scores/verify/ReplayVerifier.h"

namespace {

const char* const kReplays[] = {"time-runs-out", "level-1-completed", "chain-brick-door-wave",
                                "death-by-own-bomb"};

std::string readReplay(const std::string& name) {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/tests/replays/" + name + ".replay", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_VerifyReplay(benchmark::State& state) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    const std::string replay = readReplay(kReplays[state.range(0)]);
    ReplayVerifier verifier(TORVEK_RESOURCE_DIR);
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ReplayVerifier::Outcome outcome = verifier.verify(replay);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!outcome.verified && outcome.error.find("continues a saved game") == std::string::npos &&
            outcome.error.size()) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        gameSeconds += static_cast<double>(outcome.frames) / 60.0;
    }
    state.SetLabel(kReplays[state.range(0)]);
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = gameSeconds / wallSeconds;
    SDL_Quit();
}
BENCHMARK(BM_VerifyReplay)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
