#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function once, when it is reached (zero duration). The function may stop or run actions, or
// remove the node, freely.
class CallFunc : public FiniteTimeAction {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

}  // namespace engine
