/*
 * Lets a stick follow the finger: a touch moves the base under it, each movement shifts the knob
 * and sends an angle, and the release stops the player and sends the stick home. The measuring
 * point is centre, which setJoystick changes together with both sprites, so the base should be
 * moved only through it. The sprites are used without null checks, which relies on create having
 * run initJoystick.
 */
#include "controls/Joystick.h"

#include <cmath>

#include "controls/PlayerCommands.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

namespace {

constexpr float kBaseSize = 170;
constexpr float kKnobSize = 85;
constexpr uint8_t kBaseOpacity = 80;
constexpr uint8_t kKnobOpacity = 200;
constexpr double kPi = 3.14159265358979323846;

// Each axis gets its own factor, so the picture ends up size by size even when its artwork is not
// square. A missing frame gives an empty sprite, not null.
engine::RefPtr<engine::Sprite> sizedSprite(const char* frame, float size) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return engine::Sprite::create();
    const engine::Size content = sprite->getContentSize();
    if (content.width > 0) sprite->setScaleX(size / content.width);
    if (content.height > 0) sprite->setScaleY(size / content.height);
    return sprite;
}

}  // namespace

engine::RefPtr<Joystick> Joystick::create(PlayerCommands* commands) {
    engine::RefPtr<Joystick> stick(new Joystick());
    stick->commands = commands;
    stick->initJoystick();
    return stick;
}

Joystick::~Joystick() {
    removeTouchListener();
}

void Joystick::initJoystick() {
    engine::RefPtr<engine::Sprite> baseSprite = sizedSprite("joystickBg.png", kBaseSize);
    baseSprite->setOpacity(kBaseOpacity);
    engine::RefPtr<engine::Sprite> knobSprite = sizedSprite("joystick.png", kKnobSize);
    knobSprite->setOpacity(kKnobOpacity);
    addChild(baseSprite.get(), 0);
    addChild(knobSprite.get(), 1);
    base = baseSprite.get();
    knob = knobSprite.get();
    // The bounding box includes the scale set above, so a base drawn 170 wide gives 85, and a knob
    // drawn 85 wide gives 42 after the fraction is dropped.
    baseRadius = static_cast<int>(base->getBoundingBox().size.width / 2);
    knobRadius = static_cast<int>(knob->getBoundingBox().size.width / 2);
    homeCentre = engine::Vec2(105, 110);

    touchListener = engine::TouchAllAtOnceListener::create();
    touchListener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t) { onTouchesBegan(t); };
    touchListener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t) { onTouchesMoved(t); };
    touchListener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    // Touches taken away (the window lost focus) end as a release does.
    touchListener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t) { onTouchesEnded(t); };
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    }
}

// Clearing the pointer makes a second call harmless, as when the destructor follows onExit.
void Joystick::removeTouchListener() {
    if (!touchListener) return;
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().removeEventListener(touchListener.get());
    }
    touchListener = nullptr;
}

void Joystick::setJoystick(const engine::Vec2& point) {
    centre = point;
    base->setPosition(point);
    knob->setPosition(base->getPosition());
}

void Joystick::setJoystickGlobalZOder(int z) {
    base->setGlobalZOrder(static_cast<float>(z));
    knob->setGlobalZOrder(static_cast<float>(z));
}

// Only places the stick; no angle is sent until the finger moves, since at this moment it rests
// exactly on the centre and has no direction.
void Joystick::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!enabled || touches.empty()) return;
    setJoystick(convertToNodeSpace(touches.front()->getLocation()));
    isFreshTouch = true;
}

void Joystick::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!enabled || touches.empty()) return;
    // The scene ignores unforced angles within a degree of the last one; a released stick has already
    // stopped the player, so the next push must not be dropped for pointing the same way.
    const bool force = isFreshTouch;
    isFreshTouch = false;
    updateJoystick(touches.front(), force);
}

void Joystick::onTouchesEnded(const std::vector<engine::Touch*>&) {
    if (!enabled) return;
    isFreshTouch = false;
    if (commands) commands->pausePlayerMove();
    // The home point is in this node's own space, so the node has to be at its origin for the
    // stick to land there.
    setPosition(0, 0);
    setJoystick(homeCentre);
}

void Joystick::updateJoystick(engine::Touch* touch, bool force) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    const engine::Vec2 offset = touchPoint - centre;
    const float d = offset.length();
    // A finger exactly on the centre would divide by zero; the zero vector leaves the knob in the
    // middle.
    const engine::Vec2 unit = d > 0 ? offset / d : engine::Vec2();
    // The knob may travel until its rim meets the base's: 85 - 42 = 43 points. A finger 20 points
    // away moves it 20, one 100 points away moves it 43.
    const float limit = static_cast<float>(baseRadius - knobRadius);
    knob->setPosition(base->getPosition() + unit * (limit > d ? d : limit));
    // Taken from the full offset and not the limited knob position. The distance has no effect on
    // the command, so even a tiny push sends a direction.
    angle = static_cast<float>(std::atan2(offset.y, offset.x) * 180 / kPi);
    if (commands) commands->receiveJoystickCommand(angle, force);
}

void Joystick::onExit() {
    removeTouchListener();
    engine::Node::onExit();
}
