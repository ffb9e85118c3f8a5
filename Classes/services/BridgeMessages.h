#pragma once

// The vocabulary of the message bridge between the game and the app's native side: the methods the game
// sends, the callbacks it receives, their parameter keys and values, and the groups it registers them in.
// The game and every native stand-in spell them through these.
namespace bridgeMethod {

constexpr const char* kLoadAdBannerNow = "loadAdBannerNow";
constexpr const char* kHideAdBanner = "hideAdBanner";
constexpr const char* kLoadAdFullScreen = "loadAdFullScreen";
constexpr const char* kShowAdFullScreen = "showAdFullScreen";
constexpr const char* kShowAdFullScreenWithNoCallBack = "showAdFullScreenWithNoCallBack";
constexpr const char* kShowRewardedVideoAd = "showRewardedVideoAd";
constexpr const char* kSubmitHighScoreLeaderboard = "submitHighScoreLeaderboard";
constexpr const char* kRateGame = "rateGame";
constexpr const char* kRequestRateGame = "requestRateGame";
constexpr const char* kMoreGame = "moreGame";
constexpr const char* kLoginLeaderBoard = "loginLeaderBoard";
constexpr const char* kLoadAdBanner = "loadAdBanner";
constexpr const char* kLoadRewardedVideoAd = "loadRewardedVideoAd";
constexpr const char* kShowAdBanner = "showAdBanner";
constexpr const char* kExitGameNow = "exitGameNow";

}  // namespace bridgeMethod

namespace bridgeCallback {

// Answer to "showAdFullScreen": whether an ad will show (kIsCanShow).
constexpr const char* kIsCanShowAdFullScreen = "isCanShowAdFullScreen";
// The full-screen ad was closed.
constexpr const char* kAdFullCloseHandle = "adFullCloseHandle";
// The rewarded video was watched to its end.
constexpr const char* kGetRewardFromAd = "getRewardFromAd";
// Answer to "requestRateGame" (kCallbackRate).
constexpr const char* kCallBackRequestGame = "callBackRequestGame";

}  // namespace bridgeCallback

namespace bridgeParam {

constexpr const char* kIsCanShow = "isCanShow";
constexpr const char* kFalse = "false";
constexpr const char* kCallbackRate = "callbackRate";
constexpr const char* kRateNow = "rate";
constexpr const char* kRateCancel = "cancel";
constexpr const char* kRateRemind = "remind";
constexpr const char* kHighScore = "key_heighScore";
constexpr const char* kLevelGame = "key_levelGame";
constexpr const char* kIdMoreGame = "IdMoreGame";

}  // namespace bridgeParam

namespace bridgeGroup {

// The game scene's ad answers.
constexpr const char* kAdGroup = "showadGroup";
// The menu's rating answer.
constexpr const char* kRateGroup = "RateGameSelectors";

}  // namespace bridgeGroup
