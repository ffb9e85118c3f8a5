/*
 * Each step finds the followed node's position in the target's coordinates and moves the target so
 * that this point comes to the middle of the screen, within the world's limits. The time step is
 * ignored, so the result depends only on where the nodes are now.
 */
#include "engine/actions/Follow.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {

float axisPosition(float followed, float screen, float worldMin, float worldMax, bool bounded) {
    const float want = screen / 2 - followed;
    if (!bounded) return want;
    const float lo = screen - worldMax;
    const float hi = -worldMin;
    // std::clamp needs lo <= hi, which a world narrower than the screen breaks: a world of 0 to
    // 400 on a screen of 800 gives lo 400 and hi 0, hence position 200.
    if (lo > hi) return (lo + hi) / 2;
    return std::clamp(want, lo, hi);
}

}  // namespace

RefPtr<Follow> Follow::create(Node* followed, const Rect& world) {
    return RefPtr<Follow>(new Follow(followed, world));
}

Follow::Follow(Node* followed, const Rect& world) : followed_(followed), world_(world) {}

Vec2 Follow::positionFor(const Vec2& followed, const Rect& world, const Size& screen) {
    // One non-zero side is enough to set limits on both axes.
    const bool bounded = world.size.width != 0 || world.size.height != 0;
    return Vec2(axisPosition(followed.x, screen.width, world.getMinX(), world.getMaxX(), bounded),
                axisPosition(followed.y, screen.height, world.getMinY(), world.getMaxY(), bounded));
}

void Follow::step(float) {
    if (!target_ || !followed_) return;
    // The followed node's place in the target's coordinates, through the nodes between them.
    Vec2 p = followed_->getPosition();
    const Node* n = followed_->getParent();
    while (n && n != target_) {
        p = n->getNodeToParentTransform().apply(p);
        n = n->getParent();
    }
    // The walk passed the root without meeting the target.
    if (n != target_) return;
    const Stage* stage = Stage::current();
    const Size screen = stage ? stage->getDesignSize() : Size(800, 480);
    target_->setPosition(positionFor(p, world_, screen));
}

}  // namespace engine
