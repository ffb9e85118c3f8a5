/*
 * Each callback runs inside the call itself, before the method returns; an empty callback still
 * leaves the question or the intermission counted.
 */
#include "ScriptedHostDialogs.h"

void ScriptedHostDialogs::askRateGame(std::function<void(RateChoice)> answer, bool withRateNow) {
    ++questions_;
    offeredRateNow_ = withRateNow;
    RateChoice choice = RateChoice::Remind;
    if (!answers_.empty()) {
        choice = answers_.front();
        answers_.pop_front();
    }
    if (answer) answer(choice);
}

void ScriptedHostDialogs::playIntermission(std::function<void()> watched) {
    ++intermissions_;
    if (watchIntermission_ && watched) watched();
}
