#pragma once

#include <deque>
#include <string>
#include <vector>

#include "HostDialogs.h"

// Dialogs answered by script (tests): the rating question takes the next queued answer (Remind when none
// is queued), the intermission is watched to its end unless told otherwise, the leaderboards shown and the
// links opened are recorded.
class ScriptedHostDialogs : public HostDialogs {
  public:
    void queueRateAnswer(RateChoice choice) { answers_.push_back(choice); }
    void setIntermissionWatched(bool watched) { watchIntermission_ = watched; }

    void askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) override;
    void showLeaderboard(const std::vector<LeaderboardRow>& rows) override { leaderboards_.push_back(rows); }
    void playIntermission(std::function<void()> watched) override;
    void openUrl(const std::string& url) override { urls_.push_back(url); }

    int rateQuestions() const { return questions_; }
    // Whether the last rating question offered to rate now.
    bool lastQuestionOfferedRateNow() const { return offeredRateNow_; }
    int intermissions() const { return intermissions_; }
    const std::vector<std::vector<LeaderboardRow>>& leaderboards() const { return leaderboards_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }

  private:
    std::deque<RateChoice> answers_;
    int questions_ = 0;
    bool offeredRateNow_ = false;
    int intermissions_ = 0;
    bool watchIntermission_ = true;
    std::vector<std::vector<LeaderboardRow>> leaderboards_;
    std::vector<std::string> urls_;
};
