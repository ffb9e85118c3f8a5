/*
 * Turns SDL controller events into key presses and releases for the sink. handle finds the pad by
 * its instance id and passes buttons straight to press and release, while stick motion goes
 * through moveStick first. Each pad lists what its inputs hold, and holdCount_ adds these up over
 * all pads, so the two must change together: the sink hears of a key only when its count leaves or
 * reaches zero.
 */
#include "GamepadInput.h"

#include <algorithm>

#include "KeyMapping.h"

using engine::KeyCode;

GamepadInput::~GamepadInput() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
}

void GamepadInput::openAttached() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) open(i);
}

GamepadInput::Pad* GamepadInput::find(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    return it == pads_.end() ? nullptr : &*it;
}

// The reference lasts only until a pad is added or removed, since pads_ may then move its
// elements.
GamepadInput::Pad& GamepadInput::padFor(SDL_JoystickID id) {
    if (Pad* p = find(id)) return *p;
    Pad p;
    p.id = id;
    pads_.push_back(p);
    return pads_.back();
}

void GamepadInput::open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    Pad& pad = padFor(id);
    if (pad.controller == c) {
        // Already open (SDL also announces the controllers attached at start): drop the extra reference.
        SDL_GameControllerClose(c);
        return;
    }
    // The id was known with another handle; that one is closed here, as the pad keeps just one.
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    pad.controller = c;
}

void GamepadInput::close(SDL_JoystickID id) {
    Pad* pad = find(id);
    if (!pad) return;
    // Must come before the pad is erased: its holds would otherwise stay in holdCount_ and the
    // keys would never be released.
    releaseHeld(*pad);
    if (pad->controller) SDL_GameControllerClose(pad->controller);
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void GamepadInput::press(Pad& pad, int source, KeyCode code) {
    if (code == KeyCode::Unknown) return;
    const std::pair<int, KeyCode> hold(source, code);
    // The same input reporting the same key twice counts once, so a single release is enough to
    // undo it.
    if (std::find(pad.held.begin(), pad.held.end(), hold) != pad.held.end()) return;
    pad.held.push_back(hold);
    int& count = holdCount_[static_cast<size_t>(code)];
    if (count++ == 0 && sink_) sink_(code, true);
}

void GamepadInput::release(Pad& pad, int source, KeyCode code) {
    auto it = std::find(pad.held.begin(), pad.held.end(), std::pair<int, KeyCode>(source, code));
    // Nothing to undo when the input holds nothing, as when a button is let go after releaseAll
    // has already released its key.
    if (it == pad.held.end()) return;
    pad.held.erase(it);
    int& count = holdCount_[static_cast<size_t>(code)];
    if (count > 0 && --count == 0 && sink_) sink_(code, false);
}

void GamepadInput::releaseHeld(Pad& pad) {
    // Works on a copy because release erases from pad.held during the loop.
    const std::vector<std::pair<int, KeyCode>> held = pad.held;
    for (const auto& [source, code] : held) release(pad, source, code);
    // With the stick taken as centred, one still pushed past kEngage presses its key again at its
    // next motion event.
    pad.stickX = pad.stickY = 0;
}

// From the centre, 10000 does nothing and 17000 presses the positive key; back at 10000 it stays
// held, and at 7000 it is released. A jump from 17000 to -20000 releases the positive key and
// presses the negative one in the same call.
void GamepadInput::moveStick(Pad& pad, int axis, int& state, Sint16 value, KeyCode negative,
                             KeyCode positive) {
    int next = state;
    if (state == 0) {
        if (value <= -kEngage) next = -1;
        if (value >= kEngage) next = 1;
    } else if ((state < 0 && value > -kRelease) || (state > 0 && value < kRelease)) {
        next = value >= kEngage ? 1 : (value <= -kEngage ? -1 : 0);
    }
    if (next == state) return;
    const int source = kStickSource + axis;
    if (state != 0) release(pad, source, state < 0 ? negative : positive);
    state = next;
    if (state != 0) press(pad, source, state < 0 ? negative : positive);
}

bool GamepadInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index; in the other events handled here it
            // is an instance id.
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            press(padFor(event.cbutton.which), event.cbutton.button,
                  KeyMapping::fromControllerButton(event.cbutton.button));
            return true;
        case SDL_CONTROLLERBUTTONUP:
            release(padFor(event.cbutton.which), event.cbutton.button,
                    KeyMapping::fromControllerButton(event.cbutton.button));
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = padFor(event.caxis.which);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                moveStick(pad, event.caxis.axis, pad.stickX, event.caxis.value, KeyCode::PadLeft,
                          KeyCode::PadRight);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                moveStick(pad, event.caxis.axis, pad.stickY, event.caxis.value, KeyCode::PadUp,
                          KeyCode::PadDown);
            return true;
        }
        default:
            return false;
    }
}

void GamepadInput::releaseAll() {
    for (Pad& pad : pads_) releaseHeld(pad);
}
