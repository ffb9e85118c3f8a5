/*
 * Keeps the clock of timed actions: a start zeroes it, an advance adds time and hands the elapsed
 * fraction to update, and isDone compares the clock with the duration.
 */
#include "engine/actions/Action.h"

namespace engine {

double FiniteTimeAction::getRemaining() const {
    const double left = static_cast<double>(duration_) - elapsed_;
    return left > 0 ? left : 0;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void FiniteTimeAction::step(float dt) {
    advance(dt > 0 ? dt : 0);
}

void FiniteTimeAction::advance(double dt) {
    firstTick_ = false;
    if (dt > 0) elapsed_ += dt;
    float t = 1;
    if (duration_ > 0 && elapsed_ + kActionTimeEpsilon < duration_)
        t = static_cast<float>(elapsed_ / duration_);
    update(t);
}

bool FiniteTimeAction::isDone() const {
    // A zero-duration action passes the time test from the start, so firstTick_ holds it back
    // until one advance has run update.
    return !firstTick_ && elapsed_ + kActionTimeEpsilon >= duration_;
}

}  // namespace engine
