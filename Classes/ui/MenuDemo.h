#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class GameScene;

// The menu's demo: after kIdleSeconds without a touch, a click, a key or a button on the menu, a level is
// played by the autoplayer under the word "Demo", with its sound. Any input returns to the menu at once, and
// so does the demo's end a little after it. A demo level is unrecorded: it stores nothing at all.
class MenuDemo {
  public:
    static constexpr float kIdleSeconds = 30.0f;
    // The word over the demo.
    static const char* label();

    // A node for the menu that counts the time without input and opens the demo when it is up.
    static engine::RefPtr<engine::Node> createIdleWatch();
    // The engine scene of the next demo.
    static engine::RefPtr<engine::Scene> scene();
};
