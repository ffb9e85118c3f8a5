#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

// The game's requests to the app's native side (ads, leaderboard, rating, links, exit), each one bridge
// method; every request the game sends goes through here. The app owns one and hands it to its screens;
// it is never shown.
class CallBackNativeAd : public engine::Node {
  public:
    // `moreGameLink` gives the link "moreGame" carries.
    static engine::RefPtr<CallBackNativeAd> create(std::function<std::string()> moreGameLink);

    // "loadAdBannerNow": show a banner now.
    void loadAdBannerNow();
    // "hideAdBanner": no banner during play.
    void hideAdBanner();
    // "loadAdFullScreen": preload a full-screen ad.
    void loadAdFullScreen();
    // "showAdFullScreenWithNoCallBack": a full-screen ad that the game does not wait for.
    void showAdFullScreenWithNoCallBack();
    // "showRewardedVideoAd": answered by "getRewardFromAd" once the reward is earned.
    void showRewardedVideoAd();
    // "submitHighScoreLeaderboard" with the stored best score and best level as decimal text.
    void topScore();
    // "rateGame": open the game's page.
    void rateGame();
    // "moreGame" with the downloaded link in "IdMoreGame" (empty until it has arrived).
    void moreGame();
    // "requestRateGame": ask the player to rate the game; answered by "callBackRequestGame".
    void requestRateGame();
    // "showAdFullScreen": the full-screen ad the game waits for; answered by "isCanShowAdFullScreen" and
    // "adFullCloseHandle".
    void showAdFullScreen();
    // Requests no screen of the game makes; each sends its own name.
    void loginLeaderBoard();
    void loadAdBanner();
    void loadRewardedVideoAd();
    void showAdBanner();
    // "exitGameNow": the native side ends the app.
    void exitGame();

  protected:
    CallBackNativeAd() = default;

  private:
    std::function<std::string()> moreGameLink_;
};
