#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Steps every running action once per frame, in the order they were run. An action's time starts in the
// frame it is run: run before or during the frame's pass, it is stepped in that pass with no time, so what
// it does at its time 0 happens in that frame; run after the pass (by the frame's later work), its first step
// in the next frame counts that frame's time. Actions added or removed while stepping (including by the
// actions' own callbacks) take effect safely: an added one is stepped later in the same pass, a removed one
// is not stepped again, and one run during the pass "from the next pass" waits for the next frame's pass,
// where its first step counts no time. Pausing is per target: the pause state belongs to the node, so an
// action run on a paused node waits too, and its time starts once it has been unpaused at the end of a frame.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target and holds a reference to it until it ends or is removed. `paused`
    // applies when the target has no pause state yet. An action already running is not added twice.
    // `fromNextPass`: run during a pass, it is not stepped in that pass; its time starts in the next one.
    void addAction(Action* action, Node* target, bool paused, bool fromNextPass = false);
    // Stops the action (its stop() runs) and drops it.
    void removeAction(Action* action);
    // Stops and drops every action of the target; its pause state stays.
    void removeAllActionsFromTarget(Node* target);
    // Drops the target's actions without stopping them, and its pause state (the node is being destroyed).
    void forgetTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Total of actions held (for tests and leak checks).
    size_t getActionCount() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // The frame's pass: steps every running, unpaused action.
    void update(float dt);
    // The frame is over: from the next pass on, the actions present and unpaused now count each frame's time.
    void endFrame();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
