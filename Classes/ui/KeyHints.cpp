#include "ui/KeyHints.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

KeyHints::Device KeyHints::inUse() {
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return Device::Keyboard;
    const engine::EventDispatcher& events = stage->getEventDispatcher();
    switch (events.getLastInput()) {
        case engine::EventDispatcher::InputKind::Gamepad:
            return Device::Gamepad;
        case engine::EventDispatcher::InputKind::Keyboard:
            return Device::Keyboard;
        default:
            return events.isTouchFirst() ? Device::Touch : Device::Keyboard;
    }
}

const char* KeyHints::playLine(Device device) {
    switch (device) {
        case Device::Touch:
            return "Pad: walk   Round button: bomb   Top right: pause";
        case Device::Gamepad:
            return "D-pad: walk   A: bomb   B: detonate   Start: pause";
        default:
            return "Arrows, WASD: walk   Space: bomb   X: detonate   P: pause";
    }
}

std::vector<const char*> KeyHints::pauseLines(Device device) {
    switch (device) {
        case Device::Touch:
            return {"Touch",
                    "Pad, left: walk",
                    "Round button: lay a bomb",
                    "Button above: detonate",
                    "Top right: pause",
                    "Tap a button: press",
                    "Tap a card: skip it",
                    "First touch: full screen"};
        case Device::Gamepad:
            return {"Gamepad",     "D-pad, stick: walk",   "A: lay a bomb",
                    "B: detonate", "Start: pause, resume", "D-pad: choose",
                    "A: press",    "B, Start: back"};
        default:
            return {"Keys",
                    "Arrows, WASD: walk",
                    "Space: lay a bomb",
                    "X, Enter: detonate",
                    "P, Esc: pause, resume",
                    "Arrows, Tab: choose",
                    "Enter: press",
                    "F11: full screen"};
    }
}
