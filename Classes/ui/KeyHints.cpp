/*
 * Supplies the control hints as string literals in a keyboard and a gamepad wording, picked by a
 * flag.
 */
#include "ui/KeyHints.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

bool KeyHints::gamepadInUse() {
    // Without a current stage the answer is false, which selects the keyboard wording when passed
    // on.
    engine::Stage* stage = engine::Stage::current();
    return stage && stage->getEventDispatcher().getLastInput() == engine::EventDispatcher::InputKind::Gamepad;
}

const char* KeyHints::playLine(bool gamepad) {
    return gamepad ? "D-pad or stick: walk   A: bomb   B: detonate   Start: pause"
                   : "Arrows or WASD: walk   Space: bomb   X: detonate   P: pause";
}

// KeyHintsPanel relies on this shape: entry 0 is the title, 1 to 4 are play, and menu lines start
// at 5.
std::vector<const char*> KeyHints::pauseLines(bool gamepad) {
    if (gamepad) {
        return {"Gamepad",       "D-pad, stick: walk", "A: lay a bomb", "B: detonate", "Start: pause, resume",
                "D-pad: choose", "A: press",           "B, Start: back"};
    }
    return {"Keys",
            "Arrows, WASD: walk",
            "Space: lay a bomb",
            "X, Enter: detonate",
            "P, Esc: pause, resume",
            "Arrows, Tab: choose",
            "Enter: press",
            "F11: full screen"};
}
