#pragma once

#include <memory>
#include <string>

#include "ScoresClient.h"
#include "engine/core/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "platform/host/HostAnswers.h"

namespace engine {
class ReplayRecorder;
}
class HostPanel;
class TorvekApp;

// The desktop's part in the shared leaderboard: when a game finishes (game over, or the last level won) the
// run so far is sent to the scores service as its replay, once the player has agreed in the game window
// (asked once, the answer kept in the data folder). What cannot be sent waits on disk and goes out later;
// play never waits on the network.
class DesktopScores {
  public:
    // `app` is the game whose finished games are sent; `recorder` is this run's recording (null: nothing to
    // send). Both must outlive this.
    DesktopScores(TorvekApp& app, std::string url, std::string dataDir, std::string playerName,
                  engine::ReplayRecorder* recorder);
    ~DesktopScores();

    // After every frame: delivers the service's answers, notices a game that has just finished, and lets
    // the player's answer to the question through.
    void afterFrame();
    ScoresClient& client() { return client_; }
    // Everyone's ten best for the leaderboard, this device's own runs marked; `done` gets them after a
    // later frame.
    void fetchEveryone(HostAnswers::EveryoneDone done);

    // Downloads the replay of run `id` from the service, waiting at most `seconds`; "" with the reason in
    // `error` when it cannot be had. Before the game starts (nothing to hold up yet).
    static std::string downloadRun(const std::string& url, int64_t id, double seconds, std::string& error);

  private:
    void gameFinished();
    void ask(std::string replay);

    TorvekApp& app_;
    engine::HttpClient http_;
    ScoresClient client_;
    engine::ReplayRecorder* recorder_;
    bool wasFinished_ = false;
    engine::RefPtr<HostPanel> question_;
    int framesSinceSent_ = 0;
};
