/*
 * Lets a set of buttons be used with keys or a gamepad, with a glowing plate under the focused
 * one. Groups join a shared list when they enter the stage, and only the newest acts, so a dialog
 * silences the screen beneath it until it leaves. Key presses go through handleKey(), which moves
 * the focus, activates the button or runs an action; the back key acts on release. update()
 * redraws the glow each frame and hides it when the last input was not a key or pad.
 */
#include "ui/FocusGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/MButton.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"

namespace {

// The groups on stage, oldest first; the last one acts.
std::vector<const FocusGroup*>& groupsOnStage() {
    // The list holds plain pointers; onExit() takes each group out again, so none stays after
    // leaving the stage.
    static std::vector<const FocusGroup*> groups;
    return groups;
}

// The focus is the game's gold-rimmed panel as a plate under the button, reaching this far (design points)
// beyond the button's picture on each side.
constexpr float kGlowMargin = 8.0f;
constexpr float kPulsePeriod = 1.1f;
// The share by which the picture grows at the peak of a pulse: one 100 points wide reaches 107.
constexpr float kBreath = 0.07f;
constexpr float kPulseLow = 170.0f;
constexpr float kPulseHigh = 255.0f;

// Gives a unit step with y pointing up, and returns false for a key that is not a direction.
bool direction(engine::KeyCode code, float& dx, float& dy) {
    dx = dy = 0;
    switch (code) {
        case engine::KeyCode::Left:
        case engine::KeyCode::PadLeft:
            dx = -1;
            return true;
        case engine::KeyCode::Right:
        case engine::KeyCode::PadRight:
            dx = 1;
            return true;
        case engine::KeyCode::Up:
        case engine::KeyCode::PadUp:
            dy = 1;
            return true;
        case engine::KeyCode::Down:
        case engine::KeyCode::PadDown:
            dy = -1;
            return true;
        default:
            return false;
    }
}

bool isPress(engine::KeyCode code) {
    return code == engine::KeyCode::Enter || code == engine::KeyCode::Space || code == engine::KeyCode::PadA;
}

bool keysInUse() {
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return false;
    const auto last = stage->getEventDispatcher().getLastInput();
    return last == engine::EventDispatcher::InputKind::Keyboard ||
           last == engine::EventDispatcher::InputKind::Gamepad;
}

// World coordinates make buttons under different parents comparable.
engine::Vec2 worldCentre(const MButton* button) {
    return button->convertToWorldSpace(engine::Vec2(0, 0));
}

}  // namespace

engine::RefPtr<FocusGroup> FocusGroup::create(int keyPriority) {
    engine::RefPtr<FocusGroup> group(new FocusGroup(keyPriority));
    group->glow = engine::Sprite::createWithSpriteFrameName("pauseBg.png");
    // Without the panel picture an empty sprite stands in, so focus still works; placeGlow() shows
    // no plate without a frame.
    if (!group->glow) group->glow = engine::Sprite::create();
    group->glow->setVisible(false);
    return group;
}

FocusGroup::~FocusGroup() {
    removeKeyListener();
    // The glow hangs under a button that may outlive this group, so it has to be taken off here.
    if (glow) glow->removeFromParentAndCleanup(true);
}

void FocusGroup::add(MButton* button) {
    if (!button) return;
    buttons.push_back(button);
    // The first button added takes the focus; later ones leave it where it is.
    if (!focused) moveFocus(button);
}

void FocusGroup::setFocus(MButton* button) {
    if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) moveFocus(button);
}

void FocusGroup::bindKey(engine::KeyCode code, std::function<void()> action) {
    bindings.push_back({code, std::move(action)});
}

void FocusGroup::setSwallowKeys(bool swallow) {
    swallowKeys = swallow;
    // A listener already registered has its own copy of the flag, so it is changed too; otherwise
    // onEnter() passes the value on.
    if (keyListener) keyListener->swallowKeys = swallow;
}

bool FocusGroup::isActive() const {
    const auto& groups = groupsOnStage();
    return !groups.empty() && groups.back() == this;
}

void FocusGroup::clear() {
    buttons.clear();
    // Also gives the last focused picture its own size back and takes the glow off its button.
    moveFocus(nullptr);
}

// Acts only if this same group saw the press. When a release closes a dialog, the group beneath
// becomes active but has no press recorded, so that one release cannot close both.
bool FocusGroup::handleKeyRelease(engine::KeyCode code) {
    if (!isActive() || !isBackKey(code) || !backPressed) return false;
    // Cleared before the call, because onBack() may close the screen this group belongs to.
    backPressed = false;
    if (!onBack) return false;
    engine::RefPtr<FocusGroup> keep(this);
    onBack();
    return true;
}

// The order decides who gets a key: back, then bound keys, then direction and Tab, then press, and
// last onAnyKey. Returns whether the key was used.
bool FocusGroup::handleKey(engine::KeyCode code) {
    if (!isActive()) return false;
    // Taken away from the screen beneath, and nothing else.
    if (keysHeld) return true;
    // Only noted here; onBack() runs on the release. Without onBack the key goes on to the
    // bindings and onAnyKey.
    if (isBackKey(code) && onBack) {
        backPressed = true;
        return true;
    }
    for (const Binding& binding : bindings) {
        if (binding.code == code) {
            // The action may close the dialog and with it this group: keep it alive until it returns.
            engine::RefPtr<FocusGroup> keep(this);
            binding.action();
            return true;
        }
    }
    float dx = 0, dy = 0;
    // A group without buttons lets these keys through to onAnyKey.
    if (!buttons.empty() && (direction(code, dx, dy) || code == engine::KeyCode::Tab)) {
        if (!focusShown) {
            // The first key after a touch only shows where the focus is.
            focusShown = true;
            placeGlow();
            return true;
        }
        if (code == engine::KeyCode::Tab) {
            if (!buttons.empty()) {
                auto at = std::find(buttons.begin(), buttons.end(), focused);
                // Tab follows the order of adding and wraps round: with three buttons, index 2
                // goes to (2 + 1) % 3 = 0. A focus that is not in the list starts again at the
                // first.
                const size_t next = at == buttons.end() ? 0 : (at - buttons.begin() + 1) % buttons.size();
                moveFocus(buttons[next]);
            }
        } else if (MButton* to = nearest(dx, dy)) {
            moveFocus(to);
        }
        // The key counts as used even when no button lies that way, so it does not set off
        // onAnyKey.
        return true;
    }
    if (isPress(code) && focused) {
        engine::RefPtr<FocusGroup> keep(this);
        focused->activate();
        return true;
    }
    if (onAnyKey) {
        engine::RefPtr<FocusGroup> keep(this);
        onAnyKey();
        return true;
    }
    return false;
}

MButton* FocusGroup::nearest(float dx, float dy) const {
    if (!focused) return nullptr;
    const engine::Vec2 from = worldCentre(focused);
    // Buttons within 45 degrees of the way come first; only without any, anything on that side.
    MButton* best[2] = {nullptr, nullptr};
    float bestScore[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (MButton* button : buttons) {
        if (button == focused || !button->isVisible()) continue;
        const engine::Vec2 to = worldCentre(button);
        // Splits the offset into distance along the key's direction and distance to the side of
        // it. For Right, a button 100 to the right and 20 up has along 100, across 20 and score
        // 140; it beats one at 60 and 50, which scores 160 although it is nearer.
        const float along = (to.x - from.x) * dx + (to.y - from.y) * dy;
        const float across = std::fabs((to.x - from.x) * dy - (to.y - from.y) * dx);
        // Leaves out buttons behind or level with the focused one, with half a point of tolerance
        // for rounding.
        if (along <= 0.5f) continue;
        // Straight ahead wins over nearer buttons far to the side.
        const float score = along + 2.0f * across;
        const int wide = along >= across ? 0 : 1;
        // On equal scores the button added first stays.
        if (score < bestScore[wide]) {
            bestScore[wide] = score;
            best[wide] = button;
        }
    }
    return best[0] ? best[0] : best[1];
}

// Undoes the breathing. It must run before the focus or the saved scales change, or the old
// picture would stay at whatever size the pulse had reached.
void FocusGroup::restorePicture() {
    if (grown && grown->getImage()) {
        grown->getImage()->setScaleX(grownScaleX);
        grown->getImage()->setScaleY(grownScaleY);
    }
    grown = nullptr;
}

void FocusGroup::moveFocus(MButton* to) {
    restorePicture();
    focused = to;
    if (!glow) return;
    // Detached without cleanup because the same sprite is reused under the next button; the
    // group's own reference keeps it alive in between.
    glow->removeFromParentAndCleanup(false);
    if (focused) focused->addChild(glow.get(), -1);
    placeGlow();
}

// Puts the plate and the breathing size in line with the current state. It is called on each
// change of focus and every frame, and hiding also restores the picture.
void FocusGroup::placeGlow() {
    if (!glow) return;
    engine::Sprite* image = focused ? focused->getImage() : nullptr;
    const bool shown = focusShown && isActive() && image && glow->getSpriteFrame();
    if (!shown) {
        if (glow->isVisible()) glow->setVisible(false);
        restorePicture();
        return;
    }
    // The resting scale is saved once per focused picture. Reading it again each frame would take
    // the enlarged scale as the base and the picture would keep growing.
    if (grown != focused) {
        restorePicture();
        grown = focused;
        grownScaleX = image->getScaleX();
        grownScaleY = image->getScaleY();
    }
    const engine::Size size = image->getContentSize();
    // A mirrored picture has a negative scale, but its size must be positive. The resting scale is
    // used, so the plate does not breathe along.
    const float w = size.width * std::fabs(grownScaleX);
    const float h = size.height * std::fabs(grownScaleY);
    const engine::Size plate = glow->getContentSize();
    if (w <= 0 || h <= 0 || plate.width <= 0 || plate.height <= 0) return;
    // The plate lies just under the picture, in the same drawing layer (set only when it changes: a new
    // order makes the frame sort its pictures again).
    if (glow->getGlobalZOrder() != image->getGlobalZOrder()) glow->setGlobalZOrder(image->getGlobalZOrder());
    glow->setPosition(image->getPosition());
    // A picture 100 points wide needs a plate of 100 + 2 * 8 = 116, so a plate picture 58 wide is
    // scaled by 2.
    glow->setScaleX((w + 2 * kGlowMargin) / plate.width);
    glow->setScaleY((h + 2 * kGlowMargin) / plate.height);
    // Swings between 0 and 1 once per period. At clock 0 it is 0.5, which gives opacity 212; at a
    // quarter period, 0.275 s, it is 1, which gives 255.
    const float phase = 0.5f + 0.5f * std::sin(clock * 6.2831853f / kPulsePeriod);
    glow->setOpacity(static_cast<uint8_t>(kPulseLow + (kPulseHigh - kPulseLow) * phase));
    if (!glow->isVisible()) glow->setVisible(true);
    // The focused picture also breathes a little, so the focus shows on any background.
    const float grow = 1.0f + kBreath * phase;
    image->setScaleX(grownScaleX * grow);
    image->setScaleY(grownScaleY * grow);
}

void FocusGroup::update(float dt) {
    // Wrapping at a whole period leaves no jump in the sine and keeps the clock small, so it stays
    // precise.
    clock = std::fmod(clock + dt, kPulsePeriod);
    if (!keysInUse()) focusShown = false;
    placeGlow();
}

void FocusGroup::onEnter() {
    engine::Node::onEnter();
    // Joining at the end makes this the active group at once; the one before it becomes active
    // again when this one leaves.
    groupsOnStage().push_back(this);
    focusShown = keysInUse();
    scheduleUpdate();
    // Drops any listener left from an earlier entry, so that one key is not handled twice.
    removeKeyListener();
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return;
    keyListener = engine::KeyListener::create();
    keyListener->onKeyPressed = [this](engine::KeyCode code) { handleKey(code); };
    keyListener->onKeyReleased = [this](engine::KeyCode code) { handleKeyRelease(code); };
    keyListener->swallowKeys = swallowKeys;
    stage->getEventDispatcher().addEventListenerWithFixedPriority(keyListener.get(), keyPriority);
    placeGlow();
}

void FocusGroup::onExit() {
    auto& groups = groupsOnStage();
    // Removes this group wherever it stands in the list, since screens need not leave in the order
    // they came.
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    removeKeyListener();
    // A back press begun before leaving must not count for a release after the group enters again.
    backPressed = false;
    restorePicture();
    if (glow) glow->setVisible(false);
    engine::Node::onExit();
}

// Safe to call repeatedly. The reference is dropped even when there is no stage left to unregister
// from.
void FocusGroup::removeKeyListener() {
    if (!keyListener) return;
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().removeEventListener(keyListener.get());
    }
    keyListener = nullptr;
}
