#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

class AppServices;

// The demo the menu shows: an unrecorded level (it stores nothing at all) played by the autoplayer under the
// word "Demo", with its sound. Any touch, click, key or button returns to the menu at once, and so does the
// level's end a few seconds after it. The demos show a few levels in turn, each with what a player would
// carry to it.
class DemoLevel {
  public:
    // The word over the demo.
    static const char* label();
    // The engine scene of the demo of turn `turn` (the demos take turns in a fixed order); it becomes the
    // level being played.
    static engine::RefPtr<engine::Scene> scene(AppServices& services, int turn);
};
