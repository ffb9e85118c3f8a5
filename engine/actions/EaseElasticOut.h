#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Eases the time of an inner action: elastic overshoot at the end, with the given period (in units of the
// action's duration; 0.3 when not positive). Works on actions that act through update(t), such as ScaleTo.
class EaseElasticOut : public FiniteTimeAction {
  public:
    // Null for a null inner action.
    static RefPtr<EaseElasticOut> create(RefPtr<FiniteTimeAction> inner, float period = 0.3f);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    // The eased time: 2^(-10t) * sin((t - period/4) * 2pi / period) + 1, exactly 0 and 1 at the ends.
    static float ease(float t, float period);

  private:
    EaseElasticOut(RefPtr<FiniteTimeAction> inner, float period);
    RefPtr<FiniteTimeAction> inner_;
    float period_;
};

}  // namespace engine
