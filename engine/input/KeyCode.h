#pragma once

namespace engine {

// Keys the game uses (a host's own keys, such as the desktop's full-screen key, never reach it). The
// platform maps the device's back key (Escape, Backspace) to Back; a gamepad's buttons and stick have
// codes of their own (Pad...), so the game can tell which is in use.
enum class KeyCode {
    Unknown,
    Back,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Space,
    X,
    Enter,
    P,
    Tab,
    Y,
    N,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadStart,
    PadBack,
};

// True for the codes of a gamepad's buttons and stick.
constexpr bool isGamepadKey(KeyCode code) {
    return code >= KeyCode::PadUp && code <= KeyCode::PadBack;
}

}  // namespace engine
