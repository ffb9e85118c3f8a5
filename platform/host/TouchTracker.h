#pragma once

#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"

// Keeps the fingers (and the mouse) that are down and turns their moves into the dispatcher's touches (the
// dispatcher tracks each touch's previous and starting point). Points are in design coordinates.
class TouchTracker {
  public:
    explicit TouchTracker(engine::EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    // A pointer goes down; an id already down is ended first.
    void down(int id, const engine::Vec2& point);
    // A pointer that is down moves; unknown ids are ignored.
    void move(int id, const engine::Vec2& point);
    // A pointer is lifted; unknown ids are ignored.
    void up(int id, const engine::Vec2& point);
    // Every pointer that is down is cancelled (focus lost, window closed).
    void cancelAll();

  private:
    engine::Touch* find(int id);
    void dispatch(engine::EventDispatcher::TouchPhase phase, const engine::Touch& touch);

    engine::EventDispatcher& dispatcher_;
    std::vector<engine::Touch> active_;
    std::vector<engine::Touch> batch_;
};
