#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/scene/Node.h"

namespace engine {

// Keeps a followed node at the centre of the screen by moving the target (a layer holding it), but never
// shows anything outside `world` (in the target's coordinates) where the world is larger than the screen.
// On each axis the target's position is clamp(screen / 2 - followed, screen - world max, -world min); a world
// narrower than the screen is centred, and a world of zero size sets no limit. With world (-180, 0, 1210,
// 480) on an 800 x 480 screen the target's x is clamp(400 - followed.x, -230, 180) and its y stays 0. The
// screen is the stage's design area. Never ends by itself.
class Follow : public Action {
  public:
    // `followed` is held; it is followed while it is a descendant of the target (else nothing moves).
    static RefPtr<Follow> create(Node* followed, const Rect& world);
    void step(float dt) override;
    bool isDone() const override { return false; }

    // The target position that shows `followed` (in the target's coordinates) on a screen of `screen`.
    static Vec2 positionFor(const Vec2& followed, const Rect& world, const Size& screen);

  private:
    Follow(Node* followed, const Rect& world);
    RefPtr<Node> followed_;
    Rect world_;
};

}  // namespace engine
