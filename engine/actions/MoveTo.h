#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

// Moves the target from its position at start to a point.
class MoveTo : public FiniteTimeAction {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveTo(float d, const Vec2& to) : FiniteTimeAction(d), end_(to) {}
    Vec2 start_, end_;
};

}  // namespace engine
