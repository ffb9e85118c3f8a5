/*
 * Fades a node by blending from the opacity read at start to the given one.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float o = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // An overshooting ease can pass t above 1: from 0 to 255, t = 1.35 gives 344, which would wrap
    // in uint8_t without the clamp.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(o), 0L, 255L)));
}

}  // namespace engine
