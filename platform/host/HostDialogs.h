#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostAnswers.h"

// What the host shows the player for the native side's requests: the rating question, the leaderboard
// and the rewarded intermission (inside the game window), and the browser. Tests use scripted answers.
class HostDialogs {
  public:
    using RateChoice = HostAnswers::RateChoice;
    using LeaderboardRow = HostAnswers::LeaderboardRow;

    virtual ~HostDialogs() = default;

    // Asks whether the player wants to rate the game now, later or never; `answer` gets the choice once,
    // when the player has chosen. Without `withRateNow` (no page to rate the game on) "now" is not offered.
    virtual void askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) = 0;
    // Shows the best scores, best first.
    virtual void showLeaderboard(const std::vector<LeaderboardRow>& rows) = 0;
    // Plays the rewarded intermission; `watched` runs only if the player saw it to its end.
    virtual void playIntermission(std::function<void()> watched) = 0;
    // Opens an address in the browser. Callers pass only addresses ExternalLinks::isOpenableUrl accepts.
    virtual void openUrl(const std::string& url) = 0;

    // Hands an openable address to the host's browser.
    using LinkOpener = std::function<void(const std::string& url)>;
    // The game window's own panels; links go to `openLink`, or nowhere when it is null (a replay shows the
    // panels as they were, and opens nothing). `leaderboardExtra`, when it has a caption, is a button of the
    // leaderboard beside its OK. With `everyone`, the leaderboard also offers everyone's best.
    static std::unique_ptr<HostDialogs> inGameWindow(LinkOpener openLink = nullptr,
                                                     HostPanel::Button leaderboardExtra = {},
                                                     HostAnswers::EveryoneFetch everyone = nullptr);
    // The answer's word on the bridge: "rate", "remind" or "cancel".
    static const char* answerText(RateChoice choice);
};
