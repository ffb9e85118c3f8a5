#pragma once

#include "platform/desktop/DesktopDialogs.h"

// The browser's answers to the native side's requests: the rating question, the leaderboard and the
// intermission are the host's panels inside the game's canvas, as on the desktop; links open in a new tab
// that gets no handle on the game's page.
class WebDialogs : public DesktopDialogs {
  public:
    void askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) override;
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override;
    void playIntermission(std::function<void()> watched) override;
    // Opens the address in a new tab with "noopener" and "noreferrer".
    void openUrl(const std::string& url) override;
};
