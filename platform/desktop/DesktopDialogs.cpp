/*
 * Passes the rating question, leaderboard and intermission on to HostAnswers, moving the callbacks
 * along, and maps a rating choice to its bridge word.
 */
#include "DesktopDialogs.h"

#include "ExternalLinks.h"
#include "services/BridgeMessages.h"

namespace {

class InWindowDialogs : public DesktopDialogs {
  public:
    explicit InWindowDialogs(bool openLinks) : openLinks_(openLinks) {}
    void askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) override {
        HostAnswers::askRating(std::move(answer), withRateNow);
    }
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override {
        HostAnswers::showLeaderboard(rows);
    }
    void playIntermission(std::function<void()> watched) override {
        HostAnswers::playIntermission(std::move(watched));
    }
    void openUrl(const std::string& url) override {
        // Without openLinks_ the address is dropped silently: the caller gets no result either
        // way.
        if (openLinks_) ExternalLinks::openInBrowser(url);
    }

  private:
    bool openLinks_;
};

}  // namespace

std::unique_ptr<DesktopDialogs> DesktopDialogs::inGameWindow(bool openLinks) {
    return std::make_unique<InWindowDialogs>(openLinks);
}

const char* DesktopDialogs::answerText(RateChoice choice) {
    switch (choice) {
        case RateChoice::Rate:
            return bridgeParam::kRateNow;
        case RateChoice::Cancel:
            return bridgeParam::kRateCancel;
        case RateChoice::Remind:
            break;
    }
    // Remind breaks out of the switch to here, and so would a value outside the enum, so each path
    // returns a word.
    return bridgeParam::kRateRemind;
}
