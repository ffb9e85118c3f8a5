#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its parts one after another. A part of zero duration runs in the same step as the end of the one
// before it; a long frame carries its leftover time into the next part, so each part ends in the step where
// the time of the parts so far has elapsed. Null parts are left out.
class Sequence : public FiniteTimeAction {
  public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> parts);
    static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& parts);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void stop() override;
    void update(float) override {}

  protected:
    void advance(double dt) override;

  private:
    explicit Sequence(const std::vector<RefPtr<FiniteTimeAction>>& parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    size_t current_ = 0;
    double partStart_ = 0;  // when the current part began, in the sequence's time
};

}  // namespace engine
