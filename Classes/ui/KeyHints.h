#pragma once

#include <vector>

// The controls the game answers to, in the words shown to the player: the touches on a phone or a tablet
// that has not used a key, else the keys, or the gamepad's buttons while a gamepad is in use.
class KeyHints {
  public:
    enum class Device { Touch, Keyboard, Gamepad };

    // What the hints speak of now: the last thing the player used, touches on a touch-first device that
    // has used no key yet, keys elsewhere.
    static Device inUse();
    // One line for the first level: walking, bombs, detonating and pausing.
    static const char* playLine(Device device);
    // The pause menu's list: its title first, then one line per control.
    static std::vector<const char*> pauseLines(Device device);
};
