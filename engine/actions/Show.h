#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Shows or hides the target at once.
class Show : public FiniteTimeAction {
  public:
    static RefPtr<Show> create(bool visible = true);
    void update(float t) override;

  private:
    explicit Show(bool v) : FiniteTimeAction(0), visible_(v) {}
    bool visible_;
};

}  // namespace engine
