#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Scales the target from its scale at start to the given scale.
class ScaleTo : public FiniteTimeAction {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(float d, float sx, float sy) : FiniteTimeAction(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

}  // namespace engine
