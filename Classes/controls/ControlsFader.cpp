#include "controls/ControlsFader.h"

#include <algorithm>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

namespace {

// Opacity change per second: gone in a third of a second, back in a fifth.
constexpr float kFadeOutSpeed = 255 / 0.35f;
constexpr float kFadeInSpeed = 255 / 0.2f;

bool keysInUse() {
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return false;
    const auto last = stage->getEventDispatcher().getLastInput();
    return last == engine::EventDispatcher::InputKind::Keyboard ||
           last == engine::EventDispatcher::InputKind::Gamepad;
}

}  // namespace

engine::RefPtr<ControlsFader> ControlsFader::create(std::vector<engine::Node*> controls) {
    return engine::RefPtr<ControlsFader>(new ControlsFader(std::move(controls)));
}

void ControlsFader::onEnter() {
    engine::Node::onEnter();
    // A level entered with the keyboard in hand starts with its controls already out of the way.
    level = keysInUse() ? 0 : 255;
    apply();
    scheduleUpdate();
}

void ControlsFader::update(float dt) {
    const float before = level;
    if (keysInUse()) {
        level = std::max(0.0f, level - kFadeOutSpeed * dt);
    } else {
        level = std::min(255.0f, level + kFadeInSpeed * dt);
    }
    if (level != before) apply();
}

void ControlsFader::apply() {
    const auto opacity = static_cast<uint8_t>(level);
    // The base node's opacity, which multiplies into the control's pictures; a control's own setOpacity
    // may set its picture's instead.
    for (engine::Node* control : controls) control->engine::Node::setOpacity(opacity);
}
