/*
 * Passes each dialog on to the panels of HostAnswers and turns a rating choice into its word on
 * the bridge. inGameWindow builds the implementation, which keeps the link opener, the extra
 * button and the fetch as members for as long as the dialogs live.
 */
#include "HostDialogs.h"

#include "services/BridgeMessages.h"

namespace {

class InWindowDialogs : public HostDialogs {
  public:
    InWindowDialogs(LinkOpener openLink, HostPanel::Button leaderboardExtra,
                    HostAnswers::EveryoneFetch everyone)
        : openLink_(std::move(openLink)),
          leaderboardExtra_(std::move(leaderboardExtra)),
          everyone_(std::move(everyone)) {}
    void askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) override {
        HostAnswers::askRating(std::move(answer), withRateNow);
    }
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override {
        // The button and the fetch are not moved out, unlike the callbacks of the other dialogs,
        // because the leaderboard can be shown more than once.
        HostAnswers::showLeaderboard(rows, leaderboardExtra_, everyone_);
    }
    void playIntermission(std::function<void()> watched) override {
        HostAnswers::playIntermission(std::move(watched));
    }
    void openUrl(const std::string& url) override {
        // Calling an empty std::function throws, so this check is what lets a null opener mean
        // that links go nowhere.
        if (openLink_) openLink_(url);
    }

  private:
    LinkOpener openLink_;
    HostPanel::Button leaderboardExtra_;
    HostAnswers::EveryoneFetch everyone_;
};

}  // namespace

std::unique_ptr<HostDialogs> HostDialogs::inGameWindow(LinkOpener openLink,
                                                       HostPanel::Button leaderboardExtra,
                                                       HostAnswers::EveryoneFetch everyone) {
    return std::make_unique<InWindowDialogs>(std::move(openLink), std::move(leaderboardExtra),
                                             std::move(everyone));
}

const char* HostDialogs::answerText(RateChoice choice) {
    switch (choice) {
        case RateChoice::Rate:
            return bridgeParam::kRateNow;
        case RateChoice::Cancel:
            return bridgeParam::kRateCancel;
        case RateChoice::Remind:
            // Leaves the switch for the shared return below, which also gives a value outside the
            // enum an answer.
            break;
    }
    return bridgeParam::kRateRemind;
}
