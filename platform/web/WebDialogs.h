#pragma once

#include "platform/desktop/DesktopDialogs.h"

// The browser's answers to the native side's requests: the rating question, the leaderboard and the
// intermission are the host's panels inside the game's canvas, as on the desktop (the leaderboard also
// offers the last game's replay as a file); links open in a new tab that gets no handle on the game's page.
class WebDialogs : public DesktopDialogs {
  public:
    // `offerReplay` hands the player the last game's replay as a file; the leaderboard offers it.
    explicit WebDialogs(std::function<void()> offerReplay) : offerReplay_(std::move(offerReplay)) {}

    void askRateGame(std::function<void(RateChoice)> answer) override;
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override;
    void playIntermission(std::function<void()> watched) override;
    // Opens the address in a new tab with "noopener" and "noreferrer".
    void openUrl(const std::string& url) override;

  private:
    std::function<void()> offerReplay_;
};
