/*
 * Turns the player's last input into a Device and a Device into the hint texts to show. inUse()
 * reads the stage's event dispatcher, and the other two functions are plain lookups that keep no
 * state. The texts come back untranslated, marked with N_, and the caller translates them, as
 * KeyHintsPanel does with texts::tr.
 */
#include "ui/KeyHints.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"
#include "model/Texts.h"

KeyHints::Device KeyHints::inUse() {
    engine::Stage* stage = engine::Stage::current();
    // With no stage there is no dispatcher to ask, so the keyboard wording is the fallback.
    if (!stage) return Device::Keyboard;
    const engine::EventDispatcher& events = stage->getEventDispatcher();
    switch (events.getLastInput()) {
        case engine::EventDispatcher::InputKind::Gamepad:
            return Device::Gamepad;
        case engine::EventDispatcher::InputKind::Keyboard:
            return Device::Keyboard;
        default:
            // Reached when the last input was neither a gamepad nor a key; a click on a machine
            // that is not touch-first therefore still gives the keyboard hints.
            return events.isTouchFirst() ? Device::Touch : Device::Keyboard;
    }
}

const char* KeyHints::playLine(Device device) {
    switch (device) {
        case Device::Touch:
            return N_("Pad: walk   Round button: bomb   Top right: pause");
        case Device::Gamepad:
            return N_("D-pad: walk   A: bomb   B: detonate   Start: pause");
        default:
            return N_("Arrows, WASD: walk   Space: bomb   X: detonate   P: pause");
    }
}

// The position of each entry matters: KeyHintsPanel draws entry 0 as the title and leaves its gap
// before entry 5, so entries 1 to 4 must stay the controls of play.
std::vector<const char*> KeyHints::pauseLines(Device device) {
    switch (device) {
        case Device::Touch:
            return {N_("Touch"),
                    N_("Pad, left: walk"),
                    N_("Round button: lay a bomb"),
                    N_("Button above: detonate"),
                    N_("Top right: pause"),
                    N_("Tap a button: press"),
                    N_("Tap a card: skip it"),
                    N_("First touch: full screen")};
        case Device::Gamepad:
            return {N_("Gamepad"),     N_("D-pad, stick: walk"),   N_("A: lay a bomb"),
                    N_("B: detonate"), N_("Start: pause, resume"), N_("D-pad: choose"),
                    N_("A: press"),    N_("B, Start: back")};
        default:
            return {N_("Keys"),
                    N_("Arrows, WASD: walk"),
                    N_("Space: lay a bomb"),
                    N_("X, Enter: detonate"),
                    N_("P, Esc: pause, resume"),
                    N_("Arrows, Tab: choose"),
                    N_("Enter: press"),
                    N_("F11: full screen")};
    }
}
