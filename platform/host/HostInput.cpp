/*
 * Routes SDL events to the stage. Mouse and finger events become touches in the tracker, keyboard
 * keys go straight to the event dispatcher, and the remaining events are offered to the gamepads,
 * whose keys come back through the callback given in the constructor. Ids keep the sources of
 * touches apart: 0 for the mouse, small numbers from 1 for fingers and 1000 for scripted taps.
 */
#include "HostInput.h"

#include <algorithm>

#include "KeyMapping.h"
#include "engine/scene/Stage.h"

using engine::KeyCode;
using engine::Vec2;

namespace {
constexpr int kMouseTouchId = 0;
// Above any finger id a touch screen gives in practice.
constexpr int kScriptedTouchId = 1000;
}  // namespace

HostInput::HostInput(engine::Stage& stage)
    : stage_(stage), touches_(stage.getEventDispatcher()), gamepads_([this](KeyCode code, bool pressed) {
          stage_.getEventDispatcher().dispatchKey(code, pressed);
      }) {}

Vec2 HostInput::designPoint(float pixelX, float pixelY) const {
    return stage_.convertToDesign(Vec2(pixelX, pixelY));
}

// Gives -1 for an unknown finger unless `create` is set. A new finger gets the lowest free id:
// with 1 and 3 taken it becomes 2.
int HostInput::touchIdFor(SDL_FingerID finger, bool create) {
    auto it = fingerIds_.find(finger);
    if (it != fingerIds_.end()) return it->second;
    if (!create) return -1;
    int id = 1;
    while (std::any_of(fingerIds_.begin(), fingerIds_.end(), [&](const auto& f) { return f.second == id; }))
        ++id;
    fingerIds_.emplace(finger, id);
    return id;
}

bool HostInput::handle(const SDL_Event& event) {
    const engine::Size frame = stage_.getFrameSize();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also produce mouse events; the finger events already cover them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            touches_.down(kMouseTouchId, designPoint(event.button.x, event.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            touches_.move(kMouseTouchId, designPoint(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            touches_.up(kMouseTouchId, designPoint(event.button.x, event.button.y));
            return true;
        case SDL_FINGERDOWN:
            // SDL reports finger positions as fractions of the window, so they are scaled to
            // pixels first: 0.5 across a frame 800 wide is 400.
            touches_.down(touchIdFor(event.tfinger.fingerId, true),
                          designPoint(event.tfinger.x * frame.width, event.tfinger.y * frame.height));
            return true;
        case SDL_FINGERMOTION: {
            // Does not create an id, so a finger whose press was not seen, or was forgotten by
            // releaseAll, cannot move or end a touch.
            int id = touchIdFor(event.tfinger.fingerId, false);
            if (id >= 0)
                touches_.move(id, designPoint(event.tfinger.x * frame.width, event.tfinger.y * frame.height));
            return true;
        }
        case SDL_FINGERUP: {
            int id = touchIdFor(event.tfinger.fingerId, false);
            if (id >= 0)
                touches_.up(id, designPoint(event.tfinger.x * frame.width, event.tfinger.y * frame.height));
            // Frees the id for the next finger; erasing an unknown finger does nothing.
            fingerIds_.erase(event.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeated and unmapped keys still count as handled, so the caller gets true for every
            // keyboard event.
            if (event.key.repeat) return true;
            KeyCode code = KeyMapping::fromKeyboard(event.key.keysym.sym);
            if (code != KeyCode::Unknown)
                stage_.getEventDispatcher().dispatchKey(code, event.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return gamepads_.handle(event);
    }
}

void HostInput::tap(const Vec2& design) {
    touches_.down(kScriptedTouchId, design);
    touches_.up(kScriptedTouchId, design);
}

void HostInput::releaseAll() {
    touches_.cancelAll();
    // A finger still on the screen is unknown from here on: its moves and its lift are dropped
    // until it is pressed again.
    fingerIds_.clear();
    gamepads_.releaseAll();
}
