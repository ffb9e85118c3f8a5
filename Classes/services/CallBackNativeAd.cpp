#include "services/CallBackNativeAd.h"

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/storage/Settings.h"
#include "services/DownloadLinkImageGame.h"

namespace {

void send(const char* method, const engine::Bridge::Params& params = {}) {
    engine::Engine::get().bridge().send(method, params);
}

std::string storedNumber(const char* key) {
    char text[100];
    std::snprintf(text, sizeof(text), "%i", engine::Engine::get().settings().getIntegerForKey(key));
    return text;
}

}  // namespace

CallBackNativeAd* CallBackNativeAd::mInstance = nullptr;

CallBackNativeAd* CallBackNativeAd::getInstance() {
    if (!mInstance) {
        mInstance = new CallBackNativeAd();
        // Held for the rest of the process.
        mInstance->retain();
    }
    return mInstance;
}

void CallBackNativeAd::loadAdBannerNow() {
    send("loadAdBannerNow");
}
void CallBackNativeAd::hideAdBanner() {
    send("hideAdBanner");
}
void CallBackNativeAd::loadAdFullScreen() {
    send("loadAdFullScreen");
}
void CallBackNativeAd::showAdFullScreenWithNoCallBack() {
    send("showAdFullScreenWithNoCallBack");
}
void CallBackNativeAd::showRewardedVideoAd() {
    send("showRewardedVideoAd");
}

void CallBackNativeAd::topScore() {
    send("submitHighScoreLeaderboard", {{"key_heighScore", storedNumber("game_high_score")},
                                        {"key_levelGame", storedNumber("game_high_level")}});
}

void CallBackNativeAd::rateGame() {
    send("rateGame");
}

void CallBackNativeAd::moreGame() {
    send("moreGame", {{"IdMoreGame", DownloadLinkImageGame::getInstance()->getLinkGame()}});
}

void CallBackNativeAd::loginLeaderBoard() {
    send("loginLeaderBoard");
}
void CallBackNativeAd::loadAdBanner() {
    send("loadAdBanner");
}
void CallBackNativeAd::loadRewardedVideoAd() {
    send("loadRewardedVideoAd");
}
void CallBackNativeAd::showAdBanner() {
    send("showAdBanner");
}
void CallBackNativeAd::showAdFullScreen() {
    send("showAdFullScreen");
}
void CallBackNativeAd::exitGame() {
    send("exitGameNow");
}
