#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"

// SDL's keys and gamepad buttons, on the desktop and in the browser, as the game's key codes.
class KeyMapping {
  public:
    // Escape and Backspace are the back key; arrows, WASD, Space, X, Enter, P, Tab, Y and N map to
    // themselves. Anything else is Unknown, including F11, which the host keeps for itself (full screen).
    static engine::KeyCode fromKeyboard(SDL_Keycode key);
    // The d-pad and the buttons A, B, Start and Back to the gamepad's own codes; anything else is Unknown.
    static engine::KeyCode fromControllerButton(Uint8 button);
};
