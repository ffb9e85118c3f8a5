// The real torvek-scores program over HTTP, on SQLite and on a private PostgreSQL server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "PostgresServer.h"
#include "ScoresFixtures.h"
#include "ServiceProcess.h"
#include "support/TempDir.h"

namespace torvek::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Bytes other than letters and digits become %XX, so a space turns into %20 and the byte C3 into
// %C3. The loop variable is unsigned because isalnum is undefined for negative values, and the
// tests send bytes above 7F on purpose.
std::string percentEncoded(const std::string& text) {
    std::string out;
    // A percent sign, two digits and the closing null.
    char hex[4];
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// What send() brings back. status stays 0 when no HTTP answer arrived, so comparing it with an
// expected status fails in that case too. text holds the raw body, needed for replay downloads,
// which are not JSON.
struct Reply {
    int status = 0;
    json body;
    std::string text;
};

// Runs its tests once for each backend named by the parameter, with a service and a database of
// their own. The PostgreSQL server is shared by the whole suite, and databases_ keeps counting
// across tests so that database names on it do not collide.
class ServiceTest : public ::testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() {
        // The service may close a connection while a refused body is still being sent.
        signal(SIGPIPE, SIG_IGN);
        // The parameter is not available at suite level, so the server is started whichever
        // backend the tests will use. If that failed, the reason is reported by freshDatabase(),
        // and the SQLite tests are not affected.
        if (!postgres_) postgres_ = new PostgresServer();
    }
    static void TearDownTestSuite() {
        delete postgres_;
        postgres_ = nullptr;
    }

    // A fresh database of the backend under test.
    std::string freshDatabase() {
        // For SQLite the address is just a path in this test's own folder, and no file is made
        // here. For PostgreSQL the database is created first and its connection address returned.
        if (GetParam() == "sqlite") return dir_.path("scores" + std::to_string(++databases_) + ".sqlite");
        EXPECT_TRUE(postgres_->ok()) << postgres_->error();
        const std::string address = postgres_->createDatabase("scores" + std::to_string(++databases_));
        EXPECT_FALSE(address.empty()) << postgres_->error();
        return address;
    }

    // The caller owns the service, and letting the pointer go stops the process. A failed start is
    // reported but the object is still returned, with port() at -1, so the requests that follow
    // fail as well.
    std::unique_ptr<ServiceProcess> start(const std::string& database,
                                          std::vector<std::string> options = {}) {
        // Tests send more than a player would; the one about the limit sets its own.
        if (std::find(options.begin(), options.end(), "--submit-rate") == options.end())
            options.insert(options.end(), {"--submit-rate", "0"});
        options.insert(options.end(), {"--resources", TORVEK_RESOURCE_DIR});
        auto service = std::make_unique<ServiceProcess>(database, options);
        EXPECT_TRUE(service->ok());
        return service;
    }

    // Makes one request on a new connection. A method other than POST is sent as GET, and body is
    // then ignored.
    static Reply send(int port, const std::string& method, const std::string& path,
                      const std::string& body = "") {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        httplib::Result r = method == "POST" ? client.Post(path.c_str(), body, "application/octet-stream")
                                             : client.Get(path.c_str());
        Reply reply;
        if (!r) return reply;
        reply.status = r->status;
        reply.text = r->body;
        // With exceptions turned off, text that is not JSON gives a discarded value instead of
        // throwing. Callers that look into body check the status or is_object() first.
        reply.body = json::parse(r->body, nullptr, false);
        return reply;
    }
    static Reply submit(int port, const std::string& replay, const std::string& name = "Ada") {
        return send(port, "POST", "/v1/runs?name=" + percentEncoded(name), replay);
    }
    // Returns the ids in the order the service lists them. A failed request also gives an empty
    // list, but the check on the status has then already failed the test.
    static std::vector<int64_t> topIds(int port) {
        std::vector<int64_t> ids;
        const Reply top = send(port, "GET", "/v1/top?n=100");
        EXPECT_EQ(top.status, 200) << top.text;
        if (top.status == 200)
            for (const json& run : top.body["runs"]) ids.push_back(run["id"].get<int64_t>());
        return ids;
    }

    // gtest builds a new fixture object for each test, so this folder and the SQLite files in it
    // last for one test, while the static members below outlive it.
    TempDir dir_;
    static PostgresServer* postgres_;
    static int databases_;
};

PostgresServer* ServiceTest::postgres_ = nullptr;
int ServiceTest::databases_ = 0;

TEST_P(ServiceTest, ARecordedGameIsAnsweredWithItsOwnScoreListedAndWatchable) {
    auto service = start(freshDatabase());
    const std::string replay = recordedGames().firstPart;
    int score = 0, level = 0;
    recordedEnding(replay, score, level);

    const Reply accepted = submit(service->port(), replay, "  Ada   Lovelace ");
    // ASSERT rather than EXPECT, because the lines below read fields that only an accepted answer
    // has.
    ASSERT_EQ(accepted.status, 200) << accepted.text;
    EXPECT_EQ(accepted.body["score"], score);
    EXPECT_EQ(accepted.body["level"], level);
    EXPECT_EQ(accepted.body["verified"], true);
    const int64_t id = accepted.body["id"];

    const Reply top = send(service->port(), "GET", "/v1/top?n=10");
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["runs"].size(), 1u);
    EXPECT_EQ(top.body["runs"][0]["id"], id);
    // Sent as "  Ada   Lovelace ": the outer spaces are dropped and the three inner ones become
    // one.
    EXPECT_EQ(top.body["runs"][0]["name"], "Ada Lovelace");
    EXPECT_EQ(top.body["runs"][0]["score"], score);
    EXPECT_EQ(top.body["runs"][0]["date"].get<std::string>().size(), 20u);

    const Reply watched = send(service->port(), "GET", "/v1/runs/" + std::to_string(id) + "/replay");
    EXPECT_EQ(watched.status, 200);
    EXPECT_EQ(watched.text, replay);
    // The database is new and holds a single run, so this id does not exist in it.
    EXPECT_EQ(send(service->port(), "GET", "/v1/runs/999/replay").status, 404);

    // The same file again is the same run.
    const Reply again = submit(service->port(), replay, "Someone Else");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["id"], id);
    EXPECT_EQ(topIds(service->port()).size(), 1u);

    const Reply health = send(service->port(), "GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["database"], GetParam() == "sqlite" ? "sqlite" : "postgresql");
}

// Checks the status and the wording together. 422 is for a replay that was read but does not
// verify, 400 for a bad name, query or empty body, and 413 for a body over the limit. The resource
// folder built first differs from the real one in one level file, so the game records an honest
// replay that cannot play the same on the service's own levels.
TEST_P(ServiceTest, RefusesWithAClearError) {
    auto service = start(freshDatabase());
    const std::string good = recordedGames().firstPart;
    // A game played on a changed first level, recorded by the real game.
    TempDir changed;
    // GameLevel is left out because it needs a real folder. Were it a link too, removing a file in
    // it below would delete that file from the real resources.
    for (const auto& entry : fs::directory_iterator(TORVEK_RESOURCE_DIR))
        if (entry.path().filename() != "GameLevel")
            fs::create_symlink(entry.path(), changed.path(entry.path().filename().string()));
    fs::create_directory(changed.path("GameLevel"));
    for (const auto& entry : fs::directory_iterator(std::string(TORVEK_RESOURCE_DIR) + "/GameLevel"))
        fs::create_symlink(entry.path(), changed.path("GameLevel/" + entry.path().filename().string()));
    // The link has to go first, since copy_file without options fails when its target exists.
    fs::remove(changed.path("GameLevel/GameLevel1.plist"));
    fs::copy_file(std::string(TORVEK_RESOURCE_DIR) + "/GameLevel/GameLevel7.plist",
                  changed.path("GameLevel/GameLevel1.plist"));
    const std::string command = std::string("SDL_VIDEODRIVER=dummy ") + TORVEK_BINARY +
                                " --headless --no-draw --seed 1 --resources " + changed.path() +
                                " --data-dir " + changed.path("data") + " --record " +
                                changed.path("other.replay") +
                                " --tap 400,200@30 --frames 600 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    struct Case {
        const char* what;
        std::string replay;
        std::string name;
        int status;
        const char* reason;
    };
    // The edits look for exact text in the recording, and edited() fails the test if that text is
    // no longer there. Two cases sit one past a limit: a body of 1048577 bytes against 1 << 20,
    // and a name of 25 letters against 24. The name ending in C3 breaks off inside a UTF-8
    // sequence, as that byte announces a second one.
    const Case cases[] = {
        {"an edited score", edited(good, " score=0 ", " score=5000 "), "Ada", 422,
         "score is 0, recorded 5000"},
        {"a moved touch", edited(good, ":400,200", ":40,20"), "Ada", 422, "diverged"},
        {"a changed level file", TempDir::read(changed.path("other.replay")), "Ada", 422, "diverged"},
        {"another version", edited(good, "game-version 1.0.0", "game-version 2.0.0"), "Ada", 422,
         "version 2.0.0"},
        {"a continued game with no verified first part", recordedGames().secondPart, "Ada", 422,
         "continues a saved game that no verified run produced"},
        {"garbage", "GET / HTTP/1.0\r\n\r\n", "Ada", 422, "not a replay"},
        {"no body", "", "Ada", 400, "body is empty"},
        {"too large", std::string((1 << 20) + 1, 'x'), "Ada", 413, "larger than"},
        {"an empty name", good, "   ", 400, "empty"},
        {"a name too long", good, std::string(25, 'a'), 400, "longer than 24"},
        {"a control character", good, "Ada\x07", 400, "control"},
        {"a format character", good, "Ada\xE2\x80\x8E", 400, "format"},
        {"an unassigned character", good, "Ada\xF3\xA0\x80\x80", 400, "unassigned"},
        {"not UTF-8", good, "Ada\xC3", 400, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = submit(service->port(), c.replay, c.name);
        EXPECT_EQ(r.status, c.status) << r.text;
        // value() throws on anything but an object, so the test ends here with the raw text shown
        // instead.
        ASSERT_TRUE(r.body.is_object()) << r.text;
        EXPECT_NE(r.body.value("error", "").find(c.reason), std::string::npos) << r.text;
    }
    EXPECT_TRUE(topIds(service->port()).empty());
    EXPECT_EQ(send(service->port(), "POST", "/v1/runs", good).status, 400);  // no name
    EXPECT_EQ(send(service->port(), "GET", "/v1/top?n=0").status, 400);
    EXPECT_EQ(send(service->port(), "GET", "/v1/top?n=abc").status, 400);
}

// The order of the three submissions is the point. The second part is refused while no verified
// run ended where it starts, and the very same bytes are accepted once the first part is in, so
// the earlier refusal must not stick to the replay.
TEST_P(ServiceTest, AContinuedGameCountsOnceOnTopOfItsFirstPart) {
    auto service = start(freshDatabase());
    const RecordedGames& games = recordedGames();
    EXPECT_EQ(submit(service->port(), games.secondPart).status, 422);
    const Reply first = submit(service->port(), games.firstPart);
    ASSERT_EQ(first.status, 200) << first.text;
    const Reply second = submit(service->port(), games.secondPart);
    ASSERT_EQ(second.status, 200) << second.text;
    // One game, one line: its latest part.
    EXPECT_EQ(topIds(service->port()), std::vector<int64_t>{second.body["id"].get<int64_t>()});
    // Both parts stay watchable.
    EXPECT_EQ(send(service->port(), "GET",
                   "/v1/runs/" + std::to_string(first.body["id"].get<int64_t>()) + "/replay")
                  .text,
              games.firstPart);
}

TEST_P(ServiceTest, LimitsSubmissionsPerAddress) {
    // Naming --submit-rate here keeps start() from adding its own 0.
    auto service = start(freshDatabase(), {"--submit-rate", "1", "--submit-burst", "2"});
    // A refused replay uses up the allowance too: these two spend the burst of 2, so the third
    // submission gets 429 although its replay is a good one.
    EXPECT_EQ(submit(service->port(), "x").status, 422);
    EXPECT_EQ(submit(service->port(), "y").status, 422);
    const Reply limited = submit(service->port(), recordedGames().firstPart);
    EXPECT_EQ(limited.status, 429);
    EXPECT_NE(limited.body.value("error", "").find("too many submissions"), std::string::npos);
    // Reads have their own allowance.
    EXPECT_EQ(send(service->port(), "GET", "/v1/top").status, 200);
}

TEST_P(ServiceTest, AFullQueueIsAnswered503InsteadOfGrowing) {
    // No worker of its own: what is queued waits (as on a front instance of a shared database).
    auto service = start(freshDatabase(), {"--workers", "0", "--queue", "1", "--wait", "60"});
    const int port = service->port();
    std::atomic<int> firstStatus{-1};
    // Needs its own thread, as submit() blocks until the service answers and no worker will take
    // the run. The loop below then waits until the health report counts it as waiting, so the
    // single place is surely taken before the second submission.
    std::thread first([&] { firstStatus = submit(port, recordedGames().firstPart).status; });
    while (send(port, "GET", "/healthz").body.value("waiting", 0) < 1) std::this_thread::yield();
    const Reply full = submit(port, recordedGames().secondPart);
    EXPECT_EQ(full.status, 503);
    EXPECT_NE(full.body.value("error", "").find("too many runs are waiting"), std::string::npos);
    // Stopping answers the waiting one at once, and its submission stays queued for the next start.
    EXPECT_EQ(service->stop(), 0);
    // Joining before stop() would leave the test waiting for an answer that no worker is there to
    // produce.
    first.join();
    // An error status and 0 for a closed connection are both fine here; only an acceptance would
    // be wrong, since nothing verified the run.
    EXPECT_NE(firstStatus, 200);
}

// Starts the service three times on one database: the first is stopped in good order, the second
// is killed in mid-work, and the third is asked what survived. accepted collects the ids that were
// answered with 200, which are the ones the service has promised to keep.
TEST_P(ServiceTest, NoAcceptedRunIsLostByARestartOrAKill) {
    const std::string database = freshDatabase();
    const RecordedGames& games = recordedGames();
    std::vector<std::string> replays = {games.firstPart, committedReplay("death-by-own-bomb"),
                                        committedReplay("pause-during-blast"),
                                        committedReplay("time-runs-out")};
    std::vector<int64_t> accepted;
    {
        auto service = start(database, {"--workers", "2"});
        const Reply r = submit(service->port(), replays[0]);
        ASSERT_EQ(r.status, 200) << r.text;
        accepted.push_back(r.body["id"]);
        EXPECT_EQ(service->stop(), 0);
    }
    {
        auto service = start(database, {"--workers", "1"});
        EXPECT_EQ(topIds(service->port()), accepted);
        // Killed while submissions are on their way: each one answered as accepted must survive.
        std::vector<std::thread> senders;
        // Sized before the threads start, so that each writes its own element without a lock and
        // no reallocation moves them. Element 0 stays unused, as that replay went in during the
        // first start.
        std::vector<Reply> replies(replays.size());
        std::atomic<int> answered{0};
        for (size_t i = 1; i < replays.size(); ++i)
            senders.emplace_back([&, i] {
                replies[i] = submit(service->port(), replays[i], "Run" + std::to_string(i));
                ++answered;
            });
        while (answered == 0) std::this_thread::yield();
        // One answer is in by now, while the others may be unsent, queued, in verification or
        // answered. The checks below have to hold for any mix of these.
        service->kill9();
        for (std::thread& t : senders) t.join();
        // The replies are read only after the joins. A sender cut off by the kill has status 0 and
        // adds no id.
        for (size_t i = 1; i < replays.size(); ++i)
            if (replies[i].status == 200) accepted.push_back(replies[i].body["id"]);
    }
    auto service = start(database, {"--workers", "2"});
    std::vector<int64_t> listed = topIds(service->port());
    // Looks for each id instead of comparing the lists, because the service may have stored a run
    // whose answer was lost in the kill.
    for (int64_t id : accepted) EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
    // What was queued when it was killed is verified after the restart: sending it again gives its run.
    for (size_t i = 1; i < replays.size(); ++i)
        EXPECT_EQ(submit(service->port(), replays[i]).status, 200) << i;
    // Four replays make four lines, so sending them again added no duplicates.
    EXPECT_EQ(topIds(service->port()).size(), replays.size());
}

TEST_P(ServiceTest, ASlowClientIsDropped) {
    auto service = start(freshDatabase(), {"--client-timeout", "0.5"});
    httplib::Client client("127.0.0.1", service->port());
    // A body that never comes: the request line and headers promise one.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(service->port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // Promises 1000 bytes of body and sends the 3 of "T 1", so the service is left waiting for 997
    // more. A raw socket is used because an HTTP client would send the full length it announces.
    const std::string head = "POST /v1/runs?name=Slow HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nT 1";
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // Without a receive timeout, a service that kept the connection open would hang the test. With
    // it, read() returns -1 after 30 seconds without data and the check for 0 fails.
    timeval patience{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char buffer[512];
    ssize_t n;
    // The server gives up on it (with an answer or by closing) long before the test's patience runs out.
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    }
    // 0 means that the service closed the connection in an orderly way; a timeout or a reset gives
    // -1.
    EXPECT_EQ(n, 0);
    close(fd);
    EXPECT_EQ(send(service->port(), "GET", "/healthz").status, 200);
}

// The values must match the strings compared with GetParam() above. The lambda puts them into the
// test names, which then end in /sqlite or /postgresql instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace torvek::test
