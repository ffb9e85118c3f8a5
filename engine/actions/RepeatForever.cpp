/*
 * Loops a timed action by giving it exactly its remaining time at the end of a round, then
 * stopping and restarting it. round_ is the clock, and the inner action is brought up to it after
 * the loop.
 */
#include "engine/actions/RepeatForever.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> inner) {
    if (!inner) return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(std::move(inner)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    round_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const unsigned starts = starts_;
    const double d = inner_->getDuration();
    if (d <= kActionTimeEpsilon) {
        // A zero-length round would use up no time in the loop below, which would then never end.
        inner_->advance(0);
        if (!target_ || starts_ != starts) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    if (dt > 0) round_ += dt;
    // With d = 0.5, round_ = 0.4 and dt = 0.7, round_ becomes 1.1: two rounds finish and the third
    // gets 0.1.
    while (round_ + kActionTimeEpsilon >= d) {
        inner_->advance(inner_->getRemaining());
        if (!target_ || starts_ != starts) return;  // stopped or restarted by the inner action
        round_ -= d;
        inner_->stop();
        inner_->startWithTarget(target_);
    }
    // round_ can be just below zero when the tolerance ended a round early.
    const double give = round_ - inner_->getElapsed();
    inner_->advance(give > 0 ? give : 0);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

}  // namespace engine
