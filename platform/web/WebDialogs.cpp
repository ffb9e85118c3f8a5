/*
 * Hands the rating question, leaderboard and intermission to the host's shared panels, adding the
 * replay offer to the leaderboard.
 */
#include "WebDialogs.h"

#include "platform/desktop/ExternalLinks.h"
#include "platform/host/HostAnswers.h"

// In page/host.js.
extern "C" {
void torvek_open_tab(const char* url);
}

void WebDialogs::askRateGame(std::function<void(RateChoice)> answer) {
    HostAnswers::askRating(std::move(answer));
}

void WebDialogs::showLeaderboard(const std::vector<LeaderboardRow>& rows) {
    HostAnswers::showLeaderboard(rows, {"Replay file", offerReplay_});
}

void WebDialogs::playIntermission(std::function<void()> watched) {
    HostAnswers::playIntermission(std::move(watched));
}

void WebDialogs::openUrl(const std::string& url) {
    // An address that the check turns down is dropped silently, and the page script never sees it.
    if (ExternalLinks::isOpenableUrl(url)) torvek_open_tab(url.c_str());
}
