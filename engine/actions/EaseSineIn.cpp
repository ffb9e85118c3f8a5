/*
 * Runs a wrapped action along a slow-starting curve: this one keeps the clock and forwards starts,
 * stops and the eased fraction.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}  // namespace

RefPtr<EaseSineIn> EaseSineIn::create(RefPtr<FiniteTimeAction> inner) {
    if (!inner) return nullptr;
    return RefPtr<EaseSineIn>(new EaseSineIn(std::move(inner)));
}

// The base is initialised first, so the duration is read before the pointer is moved from.
EaseSineIn::EaseSineIn(RefPtr<FiniteTimeAction> inner)
    : FiniteTimeAction(inner->getDuration()), inner_(std::move(inner)) {}

float EaseSineIn::ease(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Half the time gives 1 - cos(pi / 4), about 0.29 of the way.
    return 1 - std::cos(t * kHalfPi);
}

void EaseSineIn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseSineIn::stop() {
    if (target_) inner_->stop();
    FiniteTimeAction::stop();
}

void EaseSineIn::update(float t) {
    inner_->update(ease(t));
}

}  // namespace engine
