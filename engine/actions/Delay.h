/*
 * An action that only lets time pass, on the base class's clock.
 */
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Waits.
class Delay : public FiniteTimeAction {
  public:
    static RefPtr<Delay> create(float seconds);
    void update(float) override {}

  private:
    using FiniteTimeAction::FiniteTimeAction;
};

}  // namespace engine
