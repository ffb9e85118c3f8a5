#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostDialogs.h"
#include "engine/bridge/Bridge.h"

// The desktop's and the browser's stand-in for the phone's host on the message bridge. It answers every
// request in the game's own vocabulary:
// - there is no ad network: banners and full-screen loads do nothing, a full-screen show is answered
//   "isCanShowAdFullScreen" {"isCanShow": "false"} so the game goes on at once, and a rewarded video is a
//   short intermission in the game window: seen to its end it answers "getRewardFromAd", closed early
//   nothing (the offer stays, as after a video closed early);
// - the rating request asks the player in the game window (rate now / later / no thanks) and answers
//   "callBackRequestGame"; rating, and the rate button, open the game's page in the browser; without a
//   page the question leaves out "rate now", and the rate button asks it (answering nothing on the bridge);
// - a submitted high score goes to the local leaderboard file, whose best ten are then shown;
// - "moreGame" opens its link when it is a plain web address, and ignores anything else;
// - "exitGameNow" ends the app.
// The rating question and the leaderboard wait until a frame has been drawn after the request, so they open
// over the screen that asked.
class HostBridgePeer : public engine::BridgePeer {
  public:
    struct Services {
        // The dialogs; null: the game window's own panels, opening no link.
        std::unique_ptr<HostDialogs> dialogs;
        // The leaderboard file; "" keeps it in the engine's writable directory.
        std::string leaderboardPath;
        // The game's page; only a plain web address is ever opened.
        std::string rateUrl;
        // Ends the app; null asks the engine's stage to stop after this frame.
        std::function<void()> quit;
    };

    // The game window's panels opening no link, the data directory's leaderboard, no page to rate, and the
    // stage's end.
    explicit HostBridgePeer(engine::Bridge& bridge);
    HostBridgePeer(engine::Bridge& bridge, Services services);
    ~HostBridgePeer() override;

    void onMethod(const std::string& method, const std::string& paramsJson) override;

    // Shows the dialogs that are due and sends their answers: a dialog asked for before frame N is due at
    // the start of frame N + 1, after frame N has been drawn. The installed engine's stage calls it at the
    // start of every frame.
    void runPendingDialogs();

    HostDialogs& dialogs() { return *services_.dialogs; }

  private:
    void submitHighScore(const std::string& paramsJson);
    void askRateGame();
    // A page to rate the game on is built in (and is a plain web address).
    bool hasRatePage() const;
    void openRatePage();
    void openLink(const std::string& paramsJson);
    std::string leaderboardPath() const;

    engine::Bridge& bridge_;
    Services services_;
    // The stage's frame count when the rating question was asked.
    uint64_t rateAskedAt_ = 0;
    bool rateAsked_ = false;
    // The leaderboard waiting to be shown, and the frame count when it was asked for.
    bool leaderboardAsked_ = false;
    std::vector<HostDialogs::LeaderboardRow> leaderboardRows_;
    uint64_t leaderboardAskedAt_ = 0;
    // The frame hook outlives this peer inside the stage; it only acts while this flag is alive.
    std::shared_ptr<bool> alive_;
};
