#pragma once

#include <deque>
#include <string>
#include <vector>

#include "DesktopDialogs.h"

// Dialogs answered by script (headless runs, tests): the rating question takes the next queued answer
// (Remind when none is queued), messages and links are recorded and nothing is shown or opened.
class ScriptedDesktopDialogs : public DesktopDialogs {
  public:
    struct Message {
        std::string title;
        std::string text;
    };

    void queueRateAnswer(RateChoice choice) { answers_.push_back(choice); }

    RateChoice askRateGame() override;
    void showMessage(const std::string& title, const std::string& text) override;
    void openUrl(const std::string& url) override { urls_.push_back(url); }

    int rateQuestions() const { return questions_; }
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }

  private:
    std::deque<RateChoice> answers_;
    int questions_ = 0;
    std::vector<Message> messages_;
    std::vector<std::string> urls_;
};
