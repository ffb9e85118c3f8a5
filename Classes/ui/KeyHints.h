#pragma once

#include <vector>

// The keys and gamepad buttons the game answers to, in the words shown to the player.
class KeyHints {
  public:
    // True when a gamepad was the last thing the player used.
    static bool gamepadInUse();
    // One line for the first level: walking, bombs, detonating and pausing.
    static const char* playLine(bool gamepad);
    // The pause menu's list: its title first, then one line per key.
    static std::vector<const char*> pauseLines(bool gamepad);
};
