#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Eases the time of an inner action: starts slowly along a quarter sine, 1 - cos(t * pi / 2). Works on
// actions that act through update(t), such as ScaleTo.
class EaseSineIn : public FiniteTimeAction {
  public:
    // Null for a null inner action.
    static RefPtr<EaseSineIn> create(RefPtr<FiniteTimeAction> inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    static float ease(float t);

  private:
    explicit EaseSineIn(RefPtr<FiniteTimeAction> inner);
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
