// The leaderboard panel's two lists against a running scores service: this device's scores first, everyone's
// when chosen (fetched without holding up a frame), the player's own runs marked.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ScoresFixtures.h"
#include "ServiceProcess.h"
#include "controls/MButton.h"
#include "engine/scene/Label.h"
#include "platform/desktop/DesktopScores.h"
#include "platform/host/HostAnswers.h"
#include "platform/host/HostPanel.h"
#include "support/TempDir.h"
#include "support/TestApp.h"

namespace torvek::test {
namespace {

TestAppOptions drawingOptions() {
    TestAppOptions options;
    options.drawing = true;
    return options;
}

// Every text a node tree shows, joined.
std::string texts(engine::Node* root) {
    std::string all;
    if (auto* label = dynamic_cast<engine::Label*>(root)) all += label->getString() + "|";
    for (const auto& child : root->getChildren()) all += texts(child.get());
    return all;
}

bool shows(HostPanel* panel, const std::string& text) {
    return texts(panel).find(text) != std::string::npos;
}

class LeaderboardPanelTest : public ::testing::Test {
  protected:
    LeaderboardPanelTest() : app(drawingOptions()) { app.launch(); }

    std::string startService() {
        service = std::make_unique<ServiceProcess>(
            dir.path("scores.sqlite"),
            std::vector<std::string>{"--submit-rate", "0", "--resources", TORVEK_RESOURCE_DIR});
        EXPECT_TRUE(service->ok());
        return "http://127.0.0.1:" + std::to_string(service->port());
    }
    HostPanel* showBoard(DesktopScores& scores) {
        const std::vector<HostAnswers::LeaderboardRow> device = {{15300, 9, "2026-12-20"}};
        return HostAnswers::showLeaderboard(
            device, {}, [&scores](HostAnswers::EveryoneDone done) { scores.fetchEveryone(std::move(done)); });
    }
    // Frames run (the service's answers delivered after each, as the desktop does) until `done`.
    bool runUntil(DesktopScores& scores, const std::function<bool()>& done) {
        return app.stepUntil(
            [&] {
                scores.afterFrame();
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            5000);
    }
    void tapTab(HostPanel* panel, size_t index) {
        const engine::Vec2 at = panel->getTabs()[index]->getPosition();
        app.tap(engine::Vec2(400 + at.x, 240 + at.y));
        app.step();
    }

    TempDir dir;
    TestApp app;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(LeaderboardPanelTest, EveryonesBestComeWhenChosenWithTheOwnRunsMarked) {
    const std::string url = startService();
    // Someone else's run, then one sent from this device.
    httplib::Client other("127.0.0.1", service->port());
    ASSERT_TRUE(
        other.Post("/v1/runs?name=Ada", committedReplay("pause-during-blast"), "application/octet-stream"));
    DesktopScores scores(*app.app(), url, app.dataDir() + "/", "Desk", nullptr);
    scores.client().submit(committedReplay("death-by-own-bomb"));
    ASSERT_TRUE(runUntil(scores, [&] { return !scores.client().ownRuns().empty(); }));

    HostPanel* panel = showBoard(scores);
    ASSERT_NE(panel, nullptr);
    engine::RefPtr<HostPanel> held(panel);
    EXPECT_TRUE(shows(panel, "This device") && shows(panel, "Everyone"));
    EXPECT_TRUE(shows(panel, "15300"));
    EXPECT_FALSE(shows(panel, "Ada"));

    // The keyboard reaches the choices after OK: the first Tab shows the focus on OK, two more reach
    // "Everyone".
    app.key(engine::KeyCode::Tab);
    app.key(engine::KeyCode::Tab);
    app.key(engine::KeyCode::Tab);
    app.key(engine::KeyCode::Enter);
    app.step();
    EXPECT_FALSE(panel->isClosed());
    EXPECT_EQ(panel->getChosenTab(), 1u);
    // The frame after the choice shows that the list is on its way; the answer comes later.
    EXPECT_TRUE(shows(panel, "Loading..."));
    EXPECT_FALSE(shows(panel, "15300"));
    ASSERT_TRUE(runUntil(scores, [&] { return shows(panel, "Ada"); })) << texts(panel);
    EXPECT_TRUE(shows(panel, "Desk (you)"));
    EXPECT_FALSE(shows(panel, "Ada (you)"));
    EXPECT_FALSE(shows(panel, "Loading..."));
    if (const char* shots = std::getenv("TORVEK_SCREENSHOT_DIR")) {
        EXPECT_TRUE(app.capture().savePng(std::string(shots) + "/leaderboard-everyone.png"));
    }

    // A touch on "This device" brings today's list back, the panel still open.
    tapTab(panel, 0);
    EXPECT_FALSE(panel->isClosed());
    EXPECT_TRUE(shows(panel, "15300"));
    EXPECT_FALSE(shows(panel, "Ada"));
}

TEST_F(LeaderboardPanelTest, AnUnreachableServiceGetsAShortLineAndAnAnswerAfterClosingIsDropped) {
    // A port of a service that has stopped.
    const std::string url = startService();
    service.reset();
    DesktopScores scores(*app.app(), url, app.dataDir() + "/", "Desk", nullptr);
    HostPanel* panel = showBoard(scores);
    ASSERT_NE(panel, nullptr);
    tapTab(panel, 1);
    ASSERT_TRUE(runUntil(scores, [&] { return shows(panel, "cannot be reached"); }));
    EXPECT_FALSE(shows(panel, "Loading..."));

    // Chosen again and closed before the answer: the late answer finds no panel to fill.
    tapTab(panel, 0);
    tapTab(panel, 1);
    engine::RefPtr<HostPanel> keep(panel);
    panel->close();
    keep = nullptr;
    int frames = 0;
    runUntil(scores, [&] { return ++frames >= 300; });
}

}  // namespace
}  // namespace torvek::test
