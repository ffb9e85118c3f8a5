#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// The game's push button: one sprite frame that runs a callback when a tap starts and ends on it. It listens
// at a fixed touch priority and swallows every touch that starts inside it; while pressed it may show a
// second frame and another scale.
class MButton : public engine::Node {
  public:
    using Callback = std::function<void(engine::Ref*)>;

    // Idle scale `scaleNormal` and pressed scale `scaleTouch` on both axes. `frameNameTouch` "" keeps the
    // idle frame while pressed. Listens at fixed touch priority `priority` (lower numbers are asked first).
    static engine::RefPtr<MButton> createButtonWithFrameName(const std::string& frameName,
                                                             const std::string& frameNameTouch,
                                                             const Callback& callback, float scaleNormal,
                                                             float scaleTouch, int priority);
    static engine::RefPtr<MButton> createButtonWithFrameName(const std::string& frameName,
                                                             const std::string& frameNameTouch,
                                                             const Callback& callback, float scaleNormalX,
                                                             float scaleNormalY, float scaleTouchX,
                                                             float scaleTouchY, int priority);
    ~MButton() override;

    // Centres the hit area on the button, sizes it from the image and enables the button.
    bool initWithCallback(const Callback& callback);
    // Stores the priority and registers the touch listener again at it.
    void setPriority(int priority);
    // New idle and pressed frames; the idle one shows at once.
    void setFileImageTouch(const std::string& frameName, const std::string& frameNameTouch);
    using engine::Node::setOpacity;
    // The picture's opacity (the low byte of the value).
    void setOpacity(int opacity);
    void setButtonGlobalZOder(int z);

    void setCallback(const Callback& cb) { callback = cb; }
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    bool isSelected() const { return isSelectedNow; }
    void selected() { isSelectedNow = true; }
    void unselected() { isSelectedNow = false; }
    // Runs the callback with this button when the button is enabled and has one.
    void activate();
    // The hit area in the button's own coordinates, centred on its position; borders are inside.
    engine::Rect rect() const;
    engine::Sprite* getImage() const { return image; }

    void onEnter() override;
    void onExit() override;

  protected:
    MButton() = default;

  private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // A touch taken away (the window lost focus) ends as one released outside the button.
    void onTouchCancelled();
    void removeTouchListener();
    void showFrame(const std::string& name);

    // A touch began on the button and has not yet ended on it (named apart from selected()).
    bool isSelectedNow = false;
    bool enabled = false;
    Callback callback;
    int priority = -1000;
    float scaleNormalX = 1, scaleNormalY = 1;
    float scaleTouchX = 1, scaleTouchY = 1;
    engine::RefPtr<engine::TouchOneByOneListener> touchListener;
    std::string frameName;
    std::string frameNameTouch;
    engine::Sprite* image = nullptr;
    engine::Size size;
};
