#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// A registration with the event dispatcher. Its handlers are plain callables set before registration.
class EventListener : public Ref {
  public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Key };
    Kind getKind() const { return kind_; }

    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  protected:
    explicit EventListener(Kind k) : kind_(k) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool fixed_ = false;
    int priority_ = 0;
    unsigned order_ = 0;
    Node* node_ = nullptr;
};

// Sees one touch at a time. onTouchBegan returning true claims the touch: the listener then gets its moves
// and its end; with swallowTouches the claimed touch goes to no listener served after this one.
class TouchOneByOneListener : public EventListener {
  public:
    static RefPtr<TouchOneByOneListener> create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    bool swallowTouches = false;

  private:
    friend class EventDispatcher;
    TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
    std::vector<int> claimed_;
};

// Sees every touch of a phase that no earlier listener swallowed.
class TouchAllAtOnceListener : public EventListener {
  public:
    static RefPtr<TouchAllAtOnceListener> create();

    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

  private:
    TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
};

class KeyListener : public EventListener {
  public:
    static RefPtr<KeyListener> create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    // Takes every key for itself: no listener served after this one gets keys while it is registered and
    // enabled (a panel that lies over everything).
    bool swallowKeys = false;

  private:
    KeyListener() : EventListener(Kind::Key) {}
};

}  // namespace engine
