/*
 * Bends the time of a wrapped action: this one keeps the clock, while the inner one is started,
 * stopped and updated from here but not stepped.
 */
#include "engine/actions/EaseElasticOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDefaultPeriod = 0.3f;
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

RefPtr<EaseElasticOut> EaseElasticOut::create(RefPtr<FiniteTimeAction> inner, float period) {
    if (!inner) return nullptr;
    return RefPtr<EaseElasticOut>(new EaseElasticOut(std::move(inner), period));
}

EaseElasticOut::EaseElasticOut(RefPtr<FiniteTimeAction> inner, float period)
    : FiniteTimeAction(inner->getDuration()),
      inner_(std::move(inner)),
      period_(period > 0 ? period : kDefaultPeriod) {}

float EaseElasticOut::ease(float t, float period) {
    if (t <= 0) return 0;
    // Pinned because the formula ends slightly off: with period 0.3, t = 1 would give about
    // 1.0005.
    if (t >= 1) return 1;
    const float s = period / 4;
    // With period 0.3, t = 0.15 gives 2^-1.5 + 1, about 1.35, so the inner update must cope with
    // fractions above 1.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

void EaseElasticOut::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseElasticOut::stop() {
    // Without a target this action is not running, so a second stop() does not reach the inner
    // one.
    if (target_) inner_->stop();
    FiniteTimeAction::stop();
}

void EaseElasticOut::update(float t) {
    inner_->update(ease(t, period_));
}

}  // namespace engine
