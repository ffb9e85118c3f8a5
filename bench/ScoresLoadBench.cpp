// The leaderboard service under load, over HTTP from clients on this machine (127.0.0.1 only): top-ten
// reads per second on one instance with SQLite and with PostgreSQL, and verified submissions per second
// per verifier core. Each run is bounded in count and time.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PostgresServer.h"
#include "ServiceProcess.h"
#include "scores/service/ScoreStore.h"
#include "support/TempDir.h"

namespace {

using torvek::test::PostgresServer;
using torvek::test::ServiceProcess;
using torvek::test::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kListedRuns = 10000;  // runs in the database while the top ten is read
constexpr int kReadClients = 8;
constexpr int kReads = 40000;                         // at most, over all clients
constexpr auto kReadTime = std::chrono::seconds(10);  // at most
// Also the --queue value given to the service, so that limit follows the number of games posted.
constexpr int kSubmissions = 48;
constexpr auto kSubmitTime = std::chrono::seconds(60);

// The server is constructed on the first call and shared by later ones, so SQLite runs alone never
// start it.
PostgresServer& postgres() {
    static PostgresServer server;
    return server;
}

// For SQLite the database is a file under dir, so dir must outlive the store and the service that
// use it. BM_TopTenReads takes an empty result as failure.
std::string database(const std::string& backend, TempDir& dir, const std::string& name) {
    if (backend == "sqlite") return dir.path(name + ".sqlite");
    return postgres().createDatabase(name);
}

// Fills the database with verified-looking runs straight through the store, so that the top ten is read
// from a table of realistic size without verifying thousands of games first.
bool fillRuns(const std::string& where, int count) {
    std::string error;
    std::unique_ptr<ScoreStore> store = ScoreStore::open(where, error);
    if (!store) return false;
    for (int i = 0; i < count; ++i) {
        const std::string hash = "bench" + std::to_string(i);
        // Each run is enqueued, claimed and finished before the next one is added, so in a new
        // database the claim can only find the run just enqueued.
        if (store->enqueue("Player " + std::to_string(i), "replay", hash, count + 1, error) <= 0)
            return false;
        std::optional<ScoreStore::Claim> claim = store->claim(error);
        if (!claim) return false;
        ReplayVerifier::Outcome outcome;
        outcome.verified = true;
        outcome.newGame = true;
        // Spreads the scores out of insertion order: run 13 gives 102947 and so 2947. As 7919
        // shares no factor with 100000, the first 100000 runs all score differently. The product
        // fits an int up to a count of about 271000.
        outcome.score = (i * 7919) % 100000;
        outcome.level = 1 + i % 100;
        outcome.startState = outcome.endState = ReplayVerifier::sha256Hex(hash);
        if (!store->finish(std::move(*claim), outcome, error).run) return false;
    }
    return true;
}

void BM_TopTenReads(benchmark::State& state) {
    const std::string backend = state.range(0) == 0 ? "sqlite" : "postgresql";
    TempDir dir;
    const std::string where = database(backend, dir, "reads");
    if (where.empty() || !fillRuns(where, kListedRuns))
        return state.SkipWithError("cannot fill the database");
    // By now fillRuns has returned and released its store, and the clock starts only once the
    // service is up, so neither filling nor start-up is timed.
    ServiceProcess service(
        where, {"--read-rate", "0", "--threads", "16", "--workers", "1", "--resources", TORVEK_RESOURCE_DIR});
    if (!service.ok()) return state.SkipWithError("the service did not start");
    double perSecond = 0;
    for (auto _ : state) {
        std::atomic<int> done{0}, failed{0};
        const auto start = Clock::now(), stop = start + kReadTime;
        std::vector<std::thread> clients;
        for (int c = 0; c < kReadClients; ++c)
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", service.port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                // A client takes its number before it tests the limit, so the counter overshoots:
                // when the count ends the run, each of the 8 clients takes one number too many and
                // done stands at 40008. The min below cuts that back to 40000.
                while (done.fetch_add(1) < kReads && Clock::now() < stop) {
                    httplib::Result r = client.Get("/v1/top?n=10");
                    if (!r || r->status != 200) ++failed;
                }
            });
        for (std::thread& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int reads = std::min(done.load(), kReads);
        // One failure voids the run, because a quick error answer would otherwise count as a read.
        if (failed > 0) return state.SkipWithError("a read failed");
        perSecond = reads / seconds;
        state.SetIterationTime(seconds);
    }
    state.SetLabel(backend);
    state.counters["reads_per_s"] = perSecond;
    // Wall time divided by the reads of all clients together, not the latency of one request: 5000
    // reads per second give 200 us here, while each of the 8 clients waits about 1600 us.
    state.counters["us_per_read"] = 1e6 / perSecond;
}
BENCHMARK(BM_TopTenReads)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Distinct games of a minute each (a new game, then whatever happens to an idle player), recorded once.
const std::vector<std::string>& games() {
    // Recorded on the first call and kept as strings, since the directory object ends with the
    // lambda; both worker counts then post the same games. If one recording fails the list is
    // empty, and it stays so for later calls.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        TempDir dir;
        for (int i = 0; i < kSubmissions; ++i) {
            const std::string path = dir.path("game" + std::to_string(i) + ".replay");
            // The seed and the data directory change with i, so no game starts from what an
            // earlier one saved. 3600 frames are the minute that gameSeconds relies on.
            const std::string command = std::string("SDL_VIDEODRIVER=dummy ") + TORVEK_BINARY +
                                        " --headless --no-draw --seed " + std::to_string(1000 + i) +
                                        " --data-dir " + dir.path("data" + std::to_string(i)) + " --record " +
                                        path + " --tap 400,200@30 --frames 3600 >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return std::vector<std::string>{};
            out.push_back(TempDir::read(path));
        }
        return out;
    }();
    return all;
}

void BM_Submissions(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    const std::vector<std::string>& replays = games();
    if (replays.empty()) return state.SkipWithError("cannot record the games");
    TempDir dir;
    const std::string where = database("sqlite", dir, "submissions");
    ServiceProcess service(where, {"--submit-rate", "0", "--workers", std::to_string(workers), "--queue",
                                   std::to_string(kSubmissions), "--resources", TORVEK_RESOURCE_DIR});
    if (!service.ok()) return state.SkipWithError("the service did not start");
    double perSecond = 0, gameSeconds = 0;
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::atomic<int> failed{0};
        const auto start = Clock::now(), stop = start + kSubmitTime;
        std::vector<std::thread> clients;
        // Each client waits for its answer before it posts again, so up to two submissions per
        // worker are under way at once.
        for (int c = 0; c < 2 * workers; ++c)
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", service.port());
                client.set_read_timeout(120, 0);
                // The shared index hands each replay to one client, so none is posted twice in a
                // run. The stop time is tested only before a post: a request already sent is
                // waited for, and its time counts.
                for (size_t i; (i = next.fetch_add(1)) < replays.size() && Clock::now() < stop;) {
                    httplib::Result r = client.Post("/v1/runs?name=Bench", replays[i], "text/plain");
                    if (!r || r->status != 200) ++failed;
                }
            });
        for (std::thread& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (failed > 0) return state.SkipWithError("a submission was not accepted");
        perSecond = static_cast<double>(std::min(next.load(), replays.size())) / seconds;
        gameSeconds = 60.0 * perSecond;
        state.SetIterationTime(seconds);
    }
    state.counters["submissions_per_s"] = perSecond;
    state.counters["per_s_per_core"] = perSecond / workers;
    // Core time per submission, taking one core per worker: 4 workers at 20 submissions per second
    // spend 200 ms on each, which is 5 per second per core and 300 game seconds per second per
    // core.
    state.counters["ms_per_submission_core"] = 1000.0 * workers / perSecond;
    state.counters["game_s_per_s_per_core"] = gameSeconds / workers;
}
// The argument is the number of workers. One iteration is enough, as the body itself posts the
// whole set of games.
BENCHMARK(BM_Submissions)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
