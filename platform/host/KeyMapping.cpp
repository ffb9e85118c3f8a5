/*
 * Two stateless lookups turn SDL's key symbols and controller buttons into the engine's key codes,
 * with Unknown as the fallback in both.
 */
#include "KeyMapping.h"

using engine::KeyCode;

// Several physical keys may share one code: Escape, Backspace and the AC Back key that Android
// sends all give Back, and both Enter keys give Enter. SDL key symbols follow the keyboard layout,
// so W, A, S and D match the letter typed, not the position on the board. A key with no case, such
// as Q, comes out as Unknown.
KeyCode KeyMapping::fromKeyboard(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_x:
            return KeyCode::X;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_y:
            return KeyCode::Y;
        case SDLK_n:
            return KeyCode::N;
        default:
            return KeyCode::Unknown;
    }
}

// Gamepad buttons get codes apart from the keyboard's, so the d-pad's left is PadLeft and not
// Left, and a receiver has to handle both.
KeyCode KeyMapping::fromControllerButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::PadDown;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::PadB;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::PadBack;
        default:
            return KeyCode::Unknown;
    }
}
