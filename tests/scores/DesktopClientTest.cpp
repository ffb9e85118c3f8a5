// The desktop game against a running scores service: a finished game is sent, listed under the player's
// name and can be downloaded and watched; what cannot be sent waits on disk, bounded, and goes later.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ServiceProcess.h"
#include "engine/net/HttpClient.h"
#include "platform/desktop/ScoresClient.h"
#include "support/TempDir.h"

namespace torvek::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// New game, three deaths by the player's own bombs, then giving up at the out-of-lives offer.
const char* const kGameOver =
    "--seed 1 --tap 400,200@30 --key space@300 --key space@840 --key space@1380 --tap 600,330@1800";

int play(const std::string& dataDir, const std::string& scores, const std::string& script, int frames) {
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + TORVEK_BINARY +
                                " --headless --no-draw --data-dir " + dataDir + " --scores " + scores +
                                " --scores-name Desk " + script + " --frames " + std::to_string(frames) +
                                " >/dev/null 2>&1";
    return std::system(command.c_str());
}

size_t waitingIn(const std::string& dataDir) {
    std::error_code ec;
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dataDir + "/" + ScoresClient::kOutboxFolder, ec)) {
        (void)entry;
        ++n;
    }
    return n;
}

TEST(DesktopClientTest, AFinishedGameIsSentListedAndWatchable) {
    TempDir dir;
    ServiceProcess service(dir.path("scores.sqlite"), {"--resources", TORVEK_RESOURCE_DIR});
    ASSERT_TRUE(service.ok());
    const std::string url = "http://127.0.0.1:" + std::to_string(service.port());
    dir.write("data/" + std::string(ScoresClient::kConsentFile), "yes\n");
    ASSERT_EQ(play(dir.path("data"), url, kGameOver, 2100), 0);
    EXPECT_EQ(waitingIn(dir.path("data")), 0u);

    httplib::Client client("127.0.0.1", service.port());
    httplib::Result top = client.Get("/v1/top?n=10");
    ASSERT_TRUE(top);
    const json runs = json::parse(top->body)["runs"];
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["name"], "Desk");
    const int64_t id = runs[0]["id"];
    // The device remembers its own runs, to mark them in the list.
    EXPECT_EQ(TempDir::read(dir.path("data/scores-own-runs")), std::to_string(id) + "\n");

    // Watching it: the downloaded replay plays back to its end in the game.
    httplib::Result replay = client.Get(("/v1/runs/" + std::to_string(id) + "/replay").c_str());
    ASSERT_TRUE(replay);
    const std::string file = dir.write("watched.replay", replay->body);
    const std::string watch = std::string("SDL_VIDEODRIVER=dummy ") + TORVEK_BINARY +
                              " --headless --replay " + file + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(watch.c_str()), 0);
    // Or straight from the service, as the game's own option does.
    const std::string watchById = std::string("SDL_VIDEODRIVER=dummy ") + TORVEK_BINARY +
                                  " --headless --scores " + url + " --watch " + std::to_string(id) +
                                  " >/dev/null 2>&1";
    EXPECT_EQ(std::system(watchById.c_str()), 0);
    const std::string missing = std::string("SDL_VIDEODRIVER=dummy ") + TORVEK_BINARY +
                                " --headless --scores " + url + " --watch 999 >/dev/null 2>&1";
    EXPECT_NE(std::system(missing.c_str()), 0);
}

TEST(DesktopClientTest, WithoutAnAnswerOrWithANoNothingIsSent) {
    TempDir dir;
    ServiceProcess service(dir.path("scores.sqlite"), {"--resources", TORVEK_RESOURCE_DIR});
    ASSERT_TRUE(service.ok());
    const std::string url = "http://127.0.0.1:" + std::to_string(service.port());
    // Asked in the window and not answered; then answered No (the No button).
    ASSERT_EQ(play(dir.path("asked"), url, kGameOver, 2100), 0);
    ASSERT_EQ(play(dir.path("declined"), url, std::string(kGameOver) + " --tap 475,157@1860", 2100), 0);
    EXPECT_EQ(TempDir::read(dir.path("declined/") + ScoresClient::kConsentFile), "no\n");
    httplib::Client client("127.0.0.1", service.port());
    EXPECT_EQ(json::parse(client.Get("/v1/top")->body)["runs"].size(), 0u);
}

TEST(DesktopClientTest, AnUnreachableServiceGetsTheGameLater) {
    TempDir dir;
    dir.write("data/" + std::string(ScoresClient::kConsentFile), "yes\n");
    // Nothing listens there yet (a port of a service that has stopped).
    int port = 0;
    {
        ServiceProcess gone(dir.path("gone.sqlite"), {"--resources", TORVEK_RESOURCE_DIR});
        port = gone.port();
    }
    ASSERT_EQ(play(dir.path("data"), "http://127.0.0.1:" + std::to_string(port), kGameOver, 2100), 0);
    EXPECT_EQ(waitingIn(dir.path("data")), 1u);

    ServiceProcess service(dir.path("scores.sqlite"), {"--resources", TORVEK_RESOURCE_DIR});
    ASSERT_TRUE(service.ok());
    // The next start sends what waits.
    ASSERT_EQ(play(dir.path("data"), "http://127.0.0.1:" + std::to_string(service.port()), "", 1), 0);
    EXPECT_EQ(waitingIn(dir.path("data")), 0u);
    httplib::Client client("127.0.0.1", service.port());
    EXPECT_EQ(json::parse(client.Get("/v1/top")->body)["runs"].size(), 1u);
}

TEST(DesktopClientTest, TheOutboxIsBounded) {
    TempDir dir;
    engine::HttpClient http;
    http.setOffline(true);  // nothing ever arrives: every game stays waiting
    ScoresClient client(http, "http://127.0.0.1:9", dir.path(), "Desk", nullptr);
    for (size_t i = 0; i < ScoresClient::kMaxWaiting + 3; ++i) client.submit("replay " + std::to_string(i));
    EXPECT_EQ(client.waiting(), ScoresClient::kMaxWaiting);
    // The oldest went first.
    std::string oldest;
    for (const auto& entry : fs::directory_iterator(dir.path(ScoresClient::kOutboxFolder)))
        if (oldest.empty() || entry.path().string() < oldest) oldest = entry.path().string();
    EXPECT_EQ(TempDir::read(oldest), "replay 3");
}

}  // namespace
}  // namespace torvek::test
