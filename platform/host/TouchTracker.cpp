/*
 * Each change updates the list of held pointers first and then sends a batch of one touch, so the
 * dispatcher hears about one pointer at a time.
 */
#include "TouchTracker.h"

#include <algorithm>

using engine::EventDispatcher;
using engine::Touch;
using engine::Vec2;

Touch* TouchTracker::find(int id) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const Touch& t) { return t.id == id; });
    return it == active_.end() ? nullptr : &*it;
}

void TouchTracker::dispatch(EventDispatcher::TouchPhase phase, const Touch& touch) {
    batch_.assign(1, touch);
    dispatcher_.dispatchTouches(phase, batch_);
}

void TouchTracker::down(int id, const Vec2& point) {
    if (find(id)) up(id, point);
    Touch t;
    t.id = id;
    t.location = point;
    active_.push_back(t);
    dispatch(EventDispatcher::TouchPhase::Began, t);
}

void TouchTracker::move(int id, const Vec2& point) {
    Touch* t = find(id);
    // A move to the same point sends nothing.
    if (!t || t->location == point) return;
    t->location = point;
    Touch copy = *t;
    dispatch(EventDispatcher::TouchPhase::Moved, copy);
}

void TouchTracker::up(int id, const Vec2& point) {
    Touch* t = find(id);
    if (!t) return;
    t->location = point;
    // The copy is needed because the erase invalidates what `t` points to.
    Touch copy = *t;
    active_.erase(active_.begin() + (t - active_.data()));
    dispatch(EventDispatcher::TouchPhase::Ended, copy);
}

void TouchTracker::cancelAll() {
    std::vector<Touch> held;
    // The list is emptied before the first dispatch, so a later up for one of these ids finds
    // nothing and is ignored.
    held.swap(active_);
    for (const Touch& t : held) dispatch(EventDispatcher::TouchPhase::Cancelled, t);
}
