#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"

namespace engine {

// Serves touches and keys to listeners: fixed-priority listeners first, lower numbers first, equal numbers
// in registration order; then scene-graph listeners (attached to a node, served only while that node is
// running and visible up its parents, topmost drawn first: higher global z first, then later in drawing
// order; listeners of one node in registration order). One-by-one and all-at-once listeners share this
// order. A listener added inside a handler is served from the next dispatch on; a listener removed inside a
// handler gets nothing more (it is dropped after the dispatch). Disabled listeners are skipped.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher holds a reference to the listener while it is registered. A listener that is already
    // registered is not added again.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Null node: ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    // Removes every listener attached to the node (called when a node is destroyed).
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    // Sees every touch batch and key that reaches the dispatcher from outside (not those a handler
    // dispatches again), before any listener, also while the dispatcher is disabled.
    class Observer {
      public:
        virtual ~Observer() = default;
        virtual void onTouches(TouchPhase phase, const std::vector<Touch>& touches) = 0;
        virtual void onKey(KeyCode code, bool pressed) = 0;
    };
    // One observer at a time; null removes it. It must outlive its registration.
    void setObserver(Observer* observer);

    // Design-coordinate touches from the platform or a test. Only `id` and `location` are read: the
    // dispatcher tracks each id from Began to Ended/Cancelled and fills in the previous and start locations.
    // Moves and ends of an id that is not being tracked are ignored. A one-by-one listener gets the moves and
    // the end of the touches it claimed; a touch claimed by a swallowing listener reaches no listener served
    // after it, in any phase. All-at-once listeners get the touches of the phase not swallowed before them.
    void dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches);
    // Each key listener gets the key once, in the order above, until one that swallows keys has had it.
    void dispatchKey(KeyCode code, bool pressed);

    // What the player used last: nothing yet, a touch (or the mouse), the keyboard or a gamepad. A touch
    // counts when it begins, a key when it is pressed; this is tracked also while dispatch is disabled.
    enum class InputKind { None, Touch, Keyboard, Gamepad };
    InputKind getLastInput() const;
    // Whether the device is played by touch until a key says otherwise (a phone or a tablet): the host
    // tells it at start; hints then show touches while no key or button has been used.
    void setTouchFirst(bool touchFirst);
    bool isTouchFirst() const;
    // Touch batches and keys that reached the dispatcher from outside so far, dropped ones included.
    uint64_t getInputCount() const;

    // While disabled (the stage's fade), touches and keys are dropped; touches ending meanwhile are
    // forgotten.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Listener count (for tests and leak checks).
    size_t getListenerCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
