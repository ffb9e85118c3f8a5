#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Repeats an action, restarting it each time it ends, until stopped. Time left over at the end of a round
// goes into the next, so the rounds keep to the clock. An inner action of zero duration runs once a step.
class RepeatForever : public Action {
  public:
    // Null for a null inner action.
    static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> inner);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    explicit RepeatForever(RefPtr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
    RefPtr<FiniteTimeAction> inner_;
    double round_ = 0;  // time into the current round
};

}  // namespace engine
