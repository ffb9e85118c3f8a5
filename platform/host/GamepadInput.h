#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/input/KeyCode.h"

// SDL game controllers as key presses of the gamepad's own codes: the d-pad and the left stick are its
// directions, A, B, Start and Back its buttons (the game reads A as a bomb or a press, B as detonate or back,
// Start as pause). The stick has hysteresis so it does not chatter
// around its threshold. A key held by several inputs is pressed once and released when the last lets go.
class GamepadInput {
  public:
    using KeySink = std::function<void(engine::KeyCode code, bool pressed)>;

    // Stick positions (of 32767) at which a direction engages and lets go again.
    static constexpr int kEngage = 16000;
    static constexpr int kRelease = 8000;

    explicit GamepadInput(KeySink sink) : sink_(std::move(sink)) {}
    ~GamepadInput();

    // Opens the controllers already connected.
    void openAttached();
    // Handles controller events (device added/removed, buttons, axes); true when the event was one.
    bool handle(const SDL_Event& event);
    // Releases every key held (focus lost).
    void releaseAll();

  private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        int stickX = 0;  // -1 left, 0 centre, 1 right
        int stickY = 0;  // -1 up, 0 centre, 1 down
        // What each input of the pad holds: a button, or a stick axis (kStickSource + axis).
        std::vector<std::pair<int, engine::KeyCode>> held;
    };
    static constexpr int kStickSource = 1000;

    Pad* find(SDL_JoystickID id);
    // A pad seen by its events only (tests), or opened by device index.
    Pad& padFor(SDL_JoystickID id);
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void press(Pad& pad, int source, engine::KeyCode code);
    void release(Pad& pad, int source, engine::KeyCode code);
    void releaseHeld(Pad& pad);
    void moveStick(Pad& pad, int axis, int& state, Sint16 value, engine::KeyCode negative,
                   engine::KeyCode positive);

    KeySink sink_;
    std::vector<Pad> pads_;
    std::array<int, 32> holdCount_{};
};
