#pragma once

#include <SDL.h>

#include <map>

#include "GamepadInput.h"
#include "TouchTracker.h"

namespace engine {
class Stage;
}

// Turns SDL's input events into the stage's touches and keys: the left mouse button and touch-screen fingers
// are touches in design coordinates, keys and gamepad buttons are key codes (pressed and released; key
// repeats are dropped).
class HostInput {
  public:
    explicit HostInput(engine::Stage& stage);

    // Handles an input event; true when it was one. Window events are the caller's.
    bool handle(const SDL_Event& event);
    // A touch that goes down and up at a design point at once (scripted taps).
    void tap(const engine::Vec2& design);
    // Lets go of every touch and gamepad key (the app went to the background).
    void releaseAll();
    void openGamepads() { gamepads_.openAttached(); }

  private:
    engine::Vec2 designPoint(float pixelX, float pixelY) const;
    int touchIdFor(SDL_FingerID finger, bool create);

    engine::Stage& stage_;
    TouchTracker touches_;
    GamepadInput gamepads_;
    // Fingers get small ids from 1 up; the mouse is touch 0.
    std::map<SDL_FingerID, int> fingerIds_;
};
