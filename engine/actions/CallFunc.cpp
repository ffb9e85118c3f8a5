/*
 * Runs a stored function at the first update after a start.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float) {
    if (called_ || !fn_) return;
    // Set before the call: if the function restarts this action, the flag cleared by that start
    // must stay cleared.
    called_ = true;
    fn_();
}

}  // namespace engine
