#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

// Changes the target's opacity from its value at start to the given one.
class FadeTo : public FiniteTimeAction {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    FadeTo(float d, uint8_t o) : FiniteTimeAction(d), end_(o) {}
    uint8_t start_ = 255, end_;
};

}  // namespace engine
