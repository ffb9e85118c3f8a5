#include "DesktopDialogs.h"

#include "ExternalLinks.h"

namespace {

class InWindowDialogs : public DesktopDialogs {
  public:
    void askRateGame(std::function<void(RateChoice)> answer) override {
        HostAnswers::askRating(std::move(answer));
    }
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override {
        HostAnswers::showLeaderboard(rows);
    }
    void playIntermission(std::function<void()> watched) override {
        HostAnswers::playIntermission(std::move(watched));
    }
    void openUrl(const std::string& url) override { ExternalLinks::openInBrowser(url); }
};

}  // namespace

std::unique_ptr<DesktopDialogs> DesktopDialogs::inGameWindow() {
    return std::make_unique<InWindowDialogs>();
}

const char* DesktopDialogs::answerText(RateChoice choice) {
    switch (choice) {
        case RateChoice::Rate:
            return "rate";
        case RateChoice::Cancel:
            return "cancel";
        case RateChoice::Remind:
            break;
    }
    return "remind";
}
