#pragma once

namespace engine {

// Keys the game and the desktop controls use. The platform maps the device's back key (Escape, Backspace)
// to Back, and gamepad buttons to the keys they stand for.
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
    F11,
};

}  // namespace engine
