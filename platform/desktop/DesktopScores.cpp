#include "DesktopScores.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Engine.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "model/GameSession.h"
#include "model/Texts.h"
#include "platform/host/HostPanel.h"
#include "player/TorvekManPlayer.h"

namespace {

// Games still waiting are tried again this often (in frames, about two minutes).
constexpr int kRetryFrames = 60 * 120;
constexpr int kLastLevel = 100;
constexpr int kEveryoneShown = 10;
constexpr auto kLastSendWait = std::chrono::seconds(2);

// A game is over (the player gave up when out of lives) or won (the last level cleared).
bool gameIsFinished(TorvekApp& app) {
    if (app.services().session.isGameOver) return true;
    const GameScene* scene = app.runningLevel();
    return scene && scene->level.player && scene->progress.gameLevel == kLastLevel &&
           scene->level.isPauseGame && scene->progress.countLife == 0 &&
           !scene->level.player->getPlayerDeadStatus();
}

void tell(const std::string& line) {
    std::fprintf(stderr, "torvek: %s\n", line.c_str());
    if (engine::Engine::isInstalled()) engine::Engine::get().stage().notices().post(line);
}

}  // namespace

DesktopScores::DesktopScores(TorvekApp& app, std::string url, std::string dataDir, std::string playerName,
                             engine::ReplayRecorder* recorder)
    : app_(app),
      client_(http_, std::move(url), std::move(dataDir), ScoresClient::defaultName(playerName), tell),
      recorder_(recorder) {
    if (client_.consent() == ScoresClient::Consent::Agreed) client_.sendWaiting();
}

DesktopScores::~DesktopScores() {
    if (question_ && recorder_) recorder_->holdInput(false);
    // The program is ending (its window already gone): a game on its way gets a moment to arrive, else it
    // stays in the outbox for the next run.
    const auto until = std::chrono::steady_clock::now() + kLastSendWait;
    while (client_.sending() && std::chrono::steady_clock::now() < until) {
        http_.deliverResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DesktopScores::afterFrame() {
    http_.deliverResponses();
    if (question_ && (question_->isClosed() || !question_->getParent())) {
        // Gone with its answer, or with the screen it was shown over.
        question_ = nullptr;
        if (recorder_) recorder_->holdInput(false);
    }
    const bool finished = gameIsFinished(app_);
    if (finished && !wasFinished_) gameFinished();
    wasFinished_ = finished;
    if (++framesSinceSent_ >= kRetryFrames) {
        framesSinceSent_ = 0;
        if (client_.consent() == ScoresClient::Consent::Agreed) client_.sendWaiting();
    }
}

void DesktopScores::fetchEveryone(HostAnswers::EveryoneDone done) {
    client_.fetchTop(kEveryoneShown, [this, done](bool ok, std::vector<ScoresClient::Run> runs) {
        std::vector<HostAnswers::EveryoneRow> rows;
        const std::vector<int64_t>& own = client_.ownRuns();
        for (const ScoresClient::Run& run : runs)
            rows.push_back({run.name, run.score, run.level, run.date,
                            std::find(own.begin(), own.end(), run.id) != own.end()});
        done(ok, std::move(rows));
    });
}

std::string DesktopScores::downloadRun(const std::string& url, int64_t id, double seconds,
                                       std::string& error) {
    engine::HttpClient http;
    ScoresClient client(http, url, "", "", nullptr);
    bool done = false;
    std::string replay;
    client.fetchReplay(id, [&](std::string bytes) {
        replay = std::move(bytes);
        done = true;
    });
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done && std::chrono::steady_clock::now() < until) {
        http.deliverResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (replay.empty())
        error = "cannot download run " + std::to_string(id) + " from the scores service " + url;
    return replay;
}

void DesktopScores::gameFinished() {
    if (!recorder_ || client_.consent() == ScoresClient::Consent::Declined) return;
    std::string replay = recorder_->snapshot();
    if (replay.empty()) return;
    if (client_.consent() == ScoresClient::Consent::Agreed) {
        client_.submit(replay);
        return;
    }
    ask(std::move(replay));
}

void DesktopScores::ask(std::string replay) {
    if (question_) return;
    HostPanel::Layout layout;
    layout.title = N_("Scores for everyone");
    layout.lines = {N_("Send your finished games to the scores"),
                    N_("service, to compare with every player?"), N_("Each game is sent as its replay.")};
    layout.buttons = {{N_("Yes"),
                       [this, replay] {
                           client_.setConsent(true);
                           client_.submit(replay);
                       }},
                      {N_("No"), [this] { client_.setConsent(false); }}};
    // Closed without an answer: asked again after the next game.
    layout.onCancel = [] {};
    question_ = HostPanel::create(std::move(layout));
    if (!question_->open()) {
        question_ = nullptr;
        return;
    }
    // The panel takes every touch and key while it is open; the game gets none, as a playback gets none.
    if (recorder_) recorder_->holdInput(true);
}
