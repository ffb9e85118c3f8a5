#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

struct LevelScreen;

// The menu's wait for its demo: after kIdleSeconds without a touch, a click, a key or a button, the menu
// gives way to the demo level (the level screen's openDemo).
class MenuDemo {
  public:
    static constexpr float kIdleSeconds = 30.0f;

    // A node for the menu that counts the time without input and opens the demo when it is up.
    static engine::RefPtr<engine::Node> createIdleWatch(const LevelScreen& levels);
};
