/*
 * A push button built around one sprite. The factory stores the frames and scales, hangs the
 * picture under the button and lets initWithCallback derive the hit area from them. A touch
 * listener then feeds began, ended and cancelled touches in; these swap the look, and a release
 * inside the hit area ends in activate, which runs the callback. The listener is registered
 * through setPriority, dropped when the button leaves the stage and made anew when it enters,
 * always at the stored priority.
 */
#include "controls/MButton.h"

#include "engine/input/EventDispatcher.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Stage.h"

namespace {

// Null while there is no current stage; callers then skip the registering or removing.
engine::EventDispatcher* dispatcher() {
    engine::Stage* stage = engine::Stage::current();
    return stage ? &stage->getEventDispatcher() : nullptr;
}

}  // namespace

engine::RefPtr<MButton> MButton::createButtonWithFrameName(const std::string& frameName,
                                                           const std::string& frameNameTouch,
                                                           const Callback& callback, float scaleNormal,
                                                           float scaleTouch, int priority) {
    return createButtonWithFrameName(frameName, frameNameTouch, callback, scaleNormal, scaleNormal,
                                     scaleTouch, scaleTouch, priority);
}

engine::RefPtr<MButton> MButton::createButtonWithFrameName(const std::string& frameName,
                                                           const std::string& frameNameTouch,
                                                           const Callback& callback, float scaleNormalX,
                                                           float scaleNormalY, float scaleTouchX,
                                                           float scaleTouchY, int priority) {
    engine::RefPtr<MButton> button(new MButton());
    button->priority = priority;
    button->frameName = frameName;
    button->frameNameTouch = frameNameTouch;
    button->scaleNormalX = scaleNormalX;
    button->scaleNormalY = scaleNormalY;
    button->scaleTouchX = scaleTouchX;
    button->scaleTouchY = scaleTouchY;
    button->setPriority(priority);

    engine::RefPtr<engine::Sprite> image = engine::Sprite::createWithSpriteFrameName(frameName);
    // An unknown frame still gives a working (invisible, zero-sized) button rather than none.
    if (!image) image = engine::Sprite::create();
    image->setScaleX(scaleNormalX);
    image->setScaleY(scaleNormalY);
    // The field is a plain pointer and the local reference ends with this function, so from then
    // on the picture's life depends on being a child of the button.
    button->image = image.get();
    button->addChild(image.get());
    // Comes last because the hit area is computed from the picture and the idle scales set above.
    button->initWithCallback(callback);
    return button;
}

MButton::~MButton() {
    removeTouchListener();
}

bool MButton::initWithCallback(const Callback& cb) {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (image) {
        const engine::Size content = image->getContentSize();
        // The hit area is fixed here from the idle scale: a 100 x 40 frame at 0.5 gives 50 x 20.
        // Neither the pressed scale nor a later change of frames alters it.
        size = engine::Size(content.width * scaleNormalX, content.height * scaleNormalY);
    }
    callback = cb;
    enabled = true;
    isSelectedNow = false;
    return true;
}

void MButton::setPriority(int p) {
    priority = p;
    // Dropping the old listener first keeps the button at one listener however often this is
    // called.
    removeTouchListener();
    engine::EventDispatcher* events = dispatcher();
    if (!events) return;
    touchListener = engine::TouchOneByOneListener::create();
    touchListener->swallowTouches = true;
    // The handlers hold a bare pointer to the button, which is why the destructor removes the
    // listener too.
    touchListener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    touchListener->onTouchCancelled = [this](engine::Touch*) { onTouchCancelled(); };
    events->addEventListenerWithFixedPriority(touchListener.get(), priority);
}

void MButton::removeTouchListener() {
    if (!touchListener) return;
    if (engine::EventDispatcher* events = dispatcher()) events->removeEventListener(touchListener.get());
    touchListener = nullptr;
}

void MButton::setFileImageTouch(const std::string& idle, const std::string& touched) {
    frameName = idle;
    frameNameTouch = touched;
    showFrame(frameName);
}

void MButton::setOpacity(int opacity) {
    // Values outside 0 to 255 wrap: 256 gives 0 and -1 gives 255.
    if (image) image->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
}

void MButton::setButtonGlobalZOder(int z) {
    if (image) image->setGlobalZOrder(static_cast<float>(z));
}

void MButton::activate() {
    // The enabled flag is tested only here, so a disabled button still takes touches and shows its
    // pressed look.
    if (enabled && callback) callback(this);
}

engine::Rect MButton::rect() const {
    const engine::Vec2& a = getAnchorPoint();
    return engine::Rect(-size.width * a.x, -size.height * a.y, size.width, size.height);
}

void MButton::showFrame(const std::string& name) {
    if (image) image->setSpriteFrame(name);
}

bool MButton::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Refusing the touch leaves it to other listeners; accepting it brings its end or cancel here.
    if (!rect().containsPoint(p)) return false;
    selected();
    if (!frameNameTouch.empty()) showFrame(frameNameTouch);
    if (image) image->setScale(scaleTouchX, scaleTouchY);
    return true;
}

void MButton::onTouchEnded(engine::Touch* touch) {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // The idle look returns before the callback runs, so frames the callback sets are not
    // overwritten.
    showFrame(frameName);
    if (image) image->setScale(scaleNormalX, scaleNormalY);
    if (rect().containsPoint(p)) {
        // Cleared first, so the callback already sees the button as not selected.
        unselected();
        activate();
    }
}

void MButton::onTouchCancelled() {
    // As a release outside the button: the idle look again and no callback.
    showFrame(frameName);
    if (image) image->setScale(scaleNormalX, scaleNormalY);
}

void MButton::onEnter() {
    engine::Node::onEnter();
    // Registers with the stage that is current now, which also serves a button created before
    // there was one.
    setPriority(priority);
}

void MButton::onExit() {
    removeTouchListener();
    unscheduleAllCallbacks();
    stopAllActions();
    engine::Node::onExit();
}
