#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"

// The desktop's keys and gamepad buttons as the game's key codes.
class KeyMapping {
  public:
    // Escape and Backspace are the back key; arrows, WASD, Space, X, Enter, P and F11 map to themselves.
    // Anything else is Unknown.
    static engine::KeyCode fromKeyboard(SDL_Keycode key);
    // D-pad -> arrows, A -> Space, B -> X, Start -> P, Back -> Back; anything else is Unknown.
    static engine::KeyCode fromControllerButton(Uint8 button);
};
