#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// Per-frame updates and timed calls, per target. Every frame: first each target's update(dt) in the order
// they were scheduled, then each timed call whose time has come, in the order they were scheduled.
// Scheduling a call already pending under the same (target, key) only sets its interval again. A timed
// call's time starts in the frame it is scheduled: scheduled before the frame's pass, that pass counts no
// time for it; scheduled during or after the pass, it first runs in the next frame, counting that frame's
// time. Changes made during the pass (including a call unscheduling itself) are safe. The pause state belongs
// to the target and outlives its calls, so a call scheduled on a paused node waits too, and its time starts
// once it has been unpaused at the end of a frame.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `paused` applies when the target has no pause state yet.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    // Timed call: every `interval` seconds (0 = every frame), `repeat` more times after the first
    // (kRepeatForever = forever), the first after `delay` (after one interval when delay is 0). Time
    // accumulates, so a long frame may make several calls, never more than the repeat count; the callback
    // gets the time its call stands for (the interval, the delay for the first, or the frame's dt when the
    // interval is 0).
    void schedule(Node* target, const ScheduleKey& key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const ScheduleKey& key);
    bool isScheduled(const Node* target, const ScheduleKey& key) const;
    // Removes the target's update and timed calls; its pause state stays.
    void unscheduleAllForTarget(Node* target);
    // Removes everything of the target, its pause state too (the node is being destroyed).
    void forgetTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Timed calls pending (for tests and leak checks).
    size_t getTimerCount() const;

    // The frame's pass: updates, then timed calls.
    void update(float dt);
    // The frame is over: from the next pass on, the timed calls present and unpaused now count each frame's
    // time.
    void endFrame();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
