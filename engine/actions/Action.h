#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time, stepped by the action manager once per frame.
class Action : public Ref {
  public:
    // Begins acting on `target` (called when the action is run, and by composites for their parts). Starting
    // an action again restarts it from its beginning.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++starts_;
    }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when the action ends or is stopped (not when its target is destroyed). An action may be
    // stopped from inside its own step (a callback stopping its node's actions); it then has no target.
    virtual void stop() { target_ = nullptr; }

    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
    // Counts the starts, so that a composite sees when a callback restarted it in the middle of its step.
    unsigned starts_ = 0;

  private:
    friend class ActionManager;
};

// Times of actions are compared with this tolerance, so that a duration made of whole frames ends in the
// frame that completes it despite rounding in the sum of frame times.
constexpr double kActionTimeEpsilon = 1e-5;

// An action of known duration; `update(t)` sees the fraction of time elapsed, 0..1. Time accumulates from
// the first step: an action of duration d is done in the step where the steps' dt add up to d.
// A zero-duration action is done after its first step.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    // Time advanced since the start (never beyond the duration when stepped by a composite).
    double getElapsed() const { return elapsed_; }
    // The time still to run, 0 once done.
    double getRemaining() const;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    // Advances by dt without the float rounding of step's argument (composites hand over exact leftovers).
    virtual void advance(double dt);
    friend class Sequence;
    friend class RepeatForever;

    float duration_;
    double elapsed_ = 0;
    bool firstTick_ = true;
};

}  // namespace engine
