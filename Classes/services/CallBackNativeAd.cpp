/*
 * Turns each request of the game into one named message on the engine's bridge. Most requests
 * carry no parameters; topScore() adds numbers read from the settings store and moreGame() adds a
 * link obtained through the function given to create(). Nothing is returned to the caller here:
 * answers come back as separate bridge callbacks.
 */
#include "services/CallBackNativeAd.h"

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"
#include "services/BridgeMessages.h"

namespace {

void send(const char* method, const engine::Bridge::Params& params = {}) {
    engine::Engine::get().bridge().send(method, params);
}

// The bridge parameters are text, so the number is written in decimal; 100 bytes hold any int with
// room to spare.
std::string storedNumber(const char* key) {
    char text[100];
    std::snprintf(text, sizeof(text), "%i", engine::Engine::get().settings().getIntegerForKey(key));
    return text;
}

}  // namespace

engine::RefPtr<CallBackNativeAd> CallBackNativeAd::create(std::function<std::string()> moreGameLink) {
    engine::RefPtr<CallBackNativeAd> ad(new CallBackNativeAd());
    ad->moreGameLink_ = std::move(moreGameLink);
    return ad;
}

void CallBackNativeAd::loadAdBannerNow() {
    send(bridgeMethod::kLoadAdBannerNow);
}
void CallBackNativeAd::hideAdBanner() {
    send(bridgeMethod::kHideAdBanner);
}
void CallBackNativeAd::loadAdFullScreen() {
    send(bridgeMethod::kLoadAdFullScreen);
}
void CallBackNativeAd::showAdFullScreenWithNoCallBack() {
    send(bridgeMethod::kShowAdFullScreenWithNoCallBack);
}
void CallBackNativeAd::showRewardedVideoAd() {
    send(bridgeMethod::kShowRewardedVideoAd);
}

// Reads the stored values at the moment of the call, so a new best score or level must be in the
// settings store before this is called.
void CallBackNativeAd::topScore() {
    send(bridgeMethod::kSubmitHighScoreLeaderboard,
         {{bridgeParam::kHighScore, storedNumber(storedKey::kGameHighScore)},
          {bridgeParam::kLevelGame, storedNumber(storedKey::kGameHighLevel)}});
}

void CallBackNativeAd::rateGame() {
    send(bridgeMethod::kRateGame);
}

void CallBackNativeAd::moreGame() {
    // The link is asked for on each call rather than kept, so a download that finished since the
    // last call is used. Without a function the parameter is still sent, with empty text.
    send(bridgeMethod::kMoreGame,
         {{bridgeParam::kIdMoreGame, moreGameLink_ ? moreGameLink_() : std::string()}});
}

void CallBackNativeAd::loginLeaderBoard() {
    send(bridgeMethod::kLoginLeaderBoard);
}
void CallBackNativeAd::loadAdBanner() {
    send(bridgeMethod::kLoadAdBanner);
}
void CallBackNativeAd::loadRewardedVideoAd() {
    send(bridgeMethod::kLoadRewardedVideoAd);
}
void CallBackNativeAd::showAdBanner() {
    send(bridgeMethod::kShowAdBanner);
}
void CallBackNativeAd::showAdFullScreen() {
    send(bridgeMethod::kShowAdFullScreen);
}
void CallBackNativeAd::requestRateGame() {
    send(bridgeMethod::kRequestRateGame);
}
void CallBackNativeAd::exitGame() {
    send(bridgeMethod::kExitGameNow);
}
