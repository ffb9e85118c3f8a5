/*
 * Draws a pad of four arms over a background and turns a touch on it into an angle for the
 * player's commands. The beginning and each move of a touch pass through updateMoveCommand, which
 * lights an arm and forwards the angle; the end puts the normal pictures back and stops the
 * player. The pictures hang in an inner container that carries the scale, while the touch area is
 * kept separately in size, so both have to change together. The listener is registered anew on
 * entering the scene and dropped on leaving it.
 */
#include "controls/FourDirButton.h"

#include <cmath>

#include "controls/PlayerCommands.h"
#include "engine/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Stage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The arms sit this fraction of the background's width from the centre.
constexpr float kArmDistance = 0.48f;

// A missing frame gives an empty sprite instead of null, so callers can place and add the result
// unchecked.
engine::RefPtr<engine::Sprite> frameSprite(const char* frame) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : engine::Sprite::create();
}

// Values above 255 wrap round instead of being clamped: 300 gives 44. The value must not be
// negative, as such a float has no defined conversion to unsigned.
uint8_t lowByte(float value) {
    return static_cast<uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

}  // namespace

// The scale is stored before initEntity because building the pictures and the touch size reads it.
engine::RefPtr<FourDirButton> FourDirButton::create(float btnScale, int priority, PlayerCommands* commands) {
    engine::RefPtr<FourDirButton> pad(new FourDirButton());
    pad->commands = commands;
    pad->btnScale = btnScale;
    pad->setPriority(priority);
    pad->initEntity();
    return pad;
}

FourDirButton::~FourDirButton() {
    // The listener's callbacks hold a bare pointer to this pad, so it must not stay registered
    // after the pad is gone.
    removeTouchListener();
}

void FourDirButton::initEntity() {
    initButtonImage();
    size = getOriginalSize() * btnScale;
}

void FourDirButton::initButtonImage() {
    engine::RefPtr<engine::Node> box = engine::Node::create();
    addChild(box.get());
    container = box.get();

    engine::RefPtr<engine::Sprite> bg = frameSprite("FourButtonBg.png");
    bg->setPosition(0, 0);
    container->addChild(bg.get());
    background = bg.get();

    engine::RefPtr<engine::Sprite> right = frameSprite("button_right.png");
    // With a 200-point background r is 96, and a 100-point arm picture then gets a scale of about
    // 0.85. The right arm's width alone decides the scale of all four.
    const float r = background->getContentSize().width * kArmDistance;
    const float w = right->getContentSize().width;
    // Square arm artwork of this scale covers a quarter of the area of the circle of radius r.
    const float armScale = w > 0 ? static_cast<float>(std::sqrt(kPi * r * r / 4 / (double(w) * w))) : 1.0f;

    struct Arm {
        engine::RefPtr<engine::Sprite> sprite;
        engine::Vec2 anchor;
        engine::Vec2 position;
        engine::Sprite** field;
    };
    // Each anchor is the middle of the arm's outer edge, so that edge lies at distance r and the
    // arm reaches inwards from there.
    Arm arms[4] = {
        {right, {1, 0.5f}, {r, 0}, &rightArm},
        {frameSprite("button_up.png"), {0.5f, 1}, {0, r}, &upArm},
        {frameSprite("button_left.png"), {0, 0.5f}, {-r, 0}, &leftArm},
        {frameSprite("button_down.png"), {0.5f, 0}, {0, -r}, &downArm},
    };
    for (Arm& arm : arms) {
        arm.sprite->setScale(armScale);
        arm.sprite->setAnchorPoint(arm.anchor);
        arm.sprite->setPosition(arm.position);
        container->addChild(arm.sprite.get());
        *arm.field = arm.sprite.get();
    }
    static const char* const kArmFrames[4] = {"button_right.png", "button_up.png", "button_left.png",
                                              "button_down.png"};
    static const char* const kLitFrames[4] = {"button_right_on.png", "button_up_on.png", "button_left_on.png",
                                              "button_down_on.png"};
    engine::FrameCache& frames = engine::Engine::get().frames();
    // Index k means the same arm in both arrays and in showArms. A frame that comes back null is
    // skipped there, and the arm keeps the picture it has.
    for (int k = 0; k < 4; ++k) {
        armFrames[k] = engine::RefPtr<engine::SpriteFrame>(frames.getSpriteFrameByName(kArmFrames[k]));
        litFrames[k] = engine::RefPtr<engine::SpriteFrame>(frames.getSpriteFrameByName(kLitFrames[k]));
    }
    setBtnScale(btnScale);
}

engine::Size FourDirButton::getOriginalSize() const {
    return background ? background->getContentSize() : engine::Size();
}

// The container is scaled and not the pad itself, so touch points in the pad's own space are not
// divided by this scale. That is why size is multiplied by it: a 200-point background at 0.5 gives
// a touch area 100 points wide.
void FourDirButton::setBtnScale(float s) {
    btnScale = s;
    if (container) container->setScale(s);
    size = getOriginalSize() * s;
}

void FourDirButton::setBtnOpacity(float o) {
    // The background stays 50 fainter than the arms: 200 gives 150 here and 200 for the arms, and
    // 30 gives 0 here and 30 there.
    if (background) background->setOpacity(o < 50 ? 0 : lowByte(o - 50));
    for (engine::Sprite* arm : {rightArm, upArm, leftArm, downArm}) {
        if (arm) arm->setOpacity(lowByte(o));
    }
}

void FourDirButton::setButtonGlobalZOder(int z) {
    if (background) background->setGlobalZOrder(static_cast<float>(z - 1));
    for (engine::Sprite* arm : {rightArm, upArm, leftArm, downArm}) {
        if (arm) arm->setGlobalZOrder(static_cast<float>(z));
    }
}

// The old listener goes first, so the pad never has two registered. Without a current stage only
// the priority is kept, and onEnter registers with it later.
void FourDirButton::setPriority(int p) {
    priority = p;
    removeTouchListener();
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return;
    touchListener = engine::TouchOneByOneListener::create();
    touchListener->swallowTouches = true;
    touchListener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    // A touch taken away (the window lost focus) ends as a release does.
    touchListener->onTouchCancelled = [this](engine::Touch* touch) { onTouchEnded(touch); };
    stage->getEventDispatcher().addEventListenerWithFixedPriority(touchListener.get(), priority);
}

void FourDirButton::removeTouchListener() {
    if (!touchListener) return;
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().removeEventListener(touchListener.get());
    }
    touchListener = nullptr;
}

engine::Rect FourDirButton::rect() const {
    return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

// Returning false leaves the touch unclaimed. A claimed one sends its first angle forced, so that
// a new press counts even when it points where the last one did.
bool FourDirButton::onTouchBegan(engine::Touch* touch) {
    if (!enabled) return false;
    if (!rect().containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    updateMoveCommand(touch, true);
    return true;
}

void FourDirButton::onTouchMoved(engine::Touch* touch) {
    if (enabled) updateMoveCommand(touch, false);
}

void FourDirButton::onTouchEnded(engine::Touch*) {
    if (!enabled) return;
    setImageEnd();
    if (commands) commands->pausePlayerMove();
}

void FourDirButton::updateMoveCommand(engine::Touch* touch, bool force) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    // The result is in degrees, counter-clockwise from the right: (30, 30) gives 45, (0, -30)
    // gives -90 and the exact centre gives 0, which lights the right arm.
    angle = static_cast<float>(std::atan2(touchPoint.y, touchPoint.x) * 180 / kPi);
    setImageOn(angle);
    if (commands) commands->receiveJoystickCommand(angle, force);
}

// The exact diagonals belong to the right and left arms, so 45 lights right and 135 lights left.
// Left needs two ranges because the angle jumps from 180 to -180 in the middle of its sector.
void FourDirButton::setImageOn(float a) {
    if (a >= -45 && a <= 45) {
        showArms(0);
    } else if (a > 45 && a < 135) {
        showArms(1);
    } else if ((a >= 135 && a <= 180) || (a >= -180 && a <= -135)) {
        showArms(2);
    } else if (a > -135 && a < -45) {
        showArms(3);
    }
}

void FourDirButton::setImageEnd() {
    showArms(-1);
}

// Resets the other arms in the same pass, so at most one is lit. An index of -1 matches none and
// puts all four back to normal.
void FourDirButton::showArms(int litArm) {
    engine::Sprite* arms[4] = {rightArm, upArm, leftArm, downArm};
    for (int k = 0; k < 4; ++k) {
        engine::SpriteFrame* frame = (k == litArm ? litFrames[k] : armFrames[k]).get();
        if (arms[k] && frame) arms[k]->setSpriteFrame(frame);
    }
}

void FourDirButton::onEnter() {
    engine::Node::onEnter();
    setPriority(priority);
}

void FourDirButton::onExit() {
    removeTouchListener();
    unscheduleAllCallbacks();
    stopAllActions();
    engine::Node::onExit();
}
