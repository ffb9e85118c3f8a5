/*
 * Counts a rating question before looking for a queued answer, so one that falls back to Remind
 * counts too.
 */
#include "ScriptedDesktopDialogs.h"

DesktopDialogs::RateChoice ScriptedDesktopDialogs::askRateGame() {
    ++questions_;
    if (answers_.empty()) return RateChoice::Remind;
    const RateChoice choice = answers_.front();
    answers_.pop_front();
    return choice;
}

void ScriptedDesktopDialogs::showMessage(const std::string& title, const std::string& text) {
    messages_.push_back({title, text});
}
