/*
 * Replies to the two ad requests by calling back into the same bridge from inside onMethod,
 * ignoring the parameters.
 */
#include "DesktopBridgePeer.h"

void DesktopBridgePeer::onMethod(const std::string& method, const std::string&) {
    if (method == "showAdFullScreen") {
        bridge_.call("isCanShowAdFullScreen", engine::Bridge::toJson({{"isCanShow", "false"}}));
    } else if (method == "showRewardedVideoAd") {
        bridge_.call("getRewardFromAd", engine::Bridge::toJson({}));
    }
}
