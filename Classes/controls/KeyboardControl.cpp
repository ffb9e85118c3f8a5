/*
 * Translates key events into player commands: direction keys steer while held, and the others act
 * once per press event. The held directions are kept in order of pressing with the latest last,
 * and the latest one steers. Releasing it hands control back to the one before, or stops the
 * player when none is left. The listener and the list last only while the node is in the scene.
 */
#include "controls/KeyboardControl.h"

#include "controls/PlayerCommands.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

namespace {

constexpr int kKeyPriority = -21;

// The angle a direction key stands for; false for other keys.
bool angleOfKey(engine::KeyCode code, float& angle) {
    // Degrees counter-clockwise from the right, the same scale that the pad and the stick send.
    switch (code) {
        case engine::KeyCode::Right:
        case engine::KeyCode::D:
        case engine::KeyCode::PadRight:
            angle = 0;
            return true;
        case engine::KeyCode::Up:
        case engine::KeyCode::W:
        case engine::KeyCode::PadUp:
            angle = 90;
            return true;
        case engine::KeyCode::Left:
        case engine::KeyCode::A:
        case engine::KeyCode::PadLeft:
            angle = 180;
            return true;
        case engine::KeyCode::Down:
        case engine::KeyCode::S:
        case engine::KeyCode::PadDown:
            angle = -90;
            return true;
        default:
            return false;
    }
}

}  // namespace

engine::RefPtr<KeyboardControl> KeyboardControl::create(PlayerCommands* commands) {
    return engine::RefPtr<KeyboardControl>(new KeyboardControl(commands));
}

KeyboardControl::~KeyboardControl() {
    removeKeyListener();
}

void KeyboardControl::onKeyPressed(engine::KeyCode code) {
    // While the game stands still (a popup is open, or the level is ending) the keys are as dead as the
    // on-screen controls under the popup.
    if (!commands || commands->isStopped()) return;
    float angle = 0;
    if (angleOfKey(code, angle)) {
        // A repeated press (key repeat) moves the key to the latest place instead of holding it twice.
        forget(code);
        // When the list is full the key still steers through the command below, but it is not
        // remembered.
        if (heldCount < kMaxHeld) held[heldCount++] = code;
        // Forced, so that the press counts even when its angle equals the last one sent.
        commands->receiveJoystickCommand(angle, true);
        return;
    }
    switch (code) {
        case engine::KeyCode::Space:
            commands->putBombCommand();
            break;
        case engine::KeyCode::X:
        case engine::KeyCode::Enter:
        case engine::KeyCode::PadB:
            if (commands->canDetonate()) commands->explodeCommand();
            break;
        case engine::KeyCode::P:
        case engine::KeyCode::PadStart:
            commands->pauseCommand();
            break;
        default:
            break;
    }
}

// Unlike presses, releases are handled while the game stands still, so a key lifted under a popup
// does not stay in the list. With Right held and then Up, releasing Up sends 0 again, while
// releasing Right first changes nothing because Up is still steering.
void KeyboardControl::onKeyReleased(engine::KeyCode code) {
    float angle = 0;
    if (!commands || !angleOfKey(code, angle)) return;
    // Has to be read before forget, which removes the key from the list.
    const bool wasLatest = heldCount > 0 && held[heldCount - 1] == code;
    forget(code);
    if (!wasLatest) return;
    if (heldCount == 0) {
        commands->pausePlayerMove();
    } else if (angleOfKey(held[heldCount - 1], angle)) {
        commands->receiveJoystickCommand(angle, true);
    }
}

// Closes the gap in place and keeps the order: Right, Up, Left without Up becomes Right, Left. The
// write index never passes the read index, so no entry is overwritten before it is read, and a key
// that is not held changes nothing.
void KeyboardControl::forget(engine::KeyCode code) {
    int kept = 0;
    for (int k = 0; k < heldCount; ++k) {
        if (held[k] != code) held[kept++] = held[k];
    }
    heldCount = kept;
}

void KeyboardControl::onEnter() {
    engine::Node::onEnter();
    // Entering again replaces the listener; two of them would run every command twice.
    removeKeyListener();
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return;
    keyListener = engine::KeyListener::create();
    keyListener->onKeyPressed = [this](engine::KeyCode code) { onKeyPressed(code); };
    keyListener->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    stage->getEventDispatcher().addEventListenerWithFixedPriority(keyListener.get(), kKeyPriority);
}

void KeyboardControl::onExit() {
    removeKeyListener();
    // Releases are no longer heard from here on, so a key left in the list would still count as
    // held after the next onEnter.
    heldCount = 0;
    engine::Node::onExit();
}

void KeyboardControl::removeKeyListener() {
    if (!keyListener) return;
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().removeEventListener(keyListener.get());
    }
    keyListener = nullptr;
}
