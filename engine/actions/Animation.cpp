/*
 * Builds frame lists, from given frames or from names looked up in the engine's frame cache, and
 * plays them on a sprite. Animate takes its duration from the list, and its update turns the
 * elapsed fraction into a frame index, touching the sprite only when that index changes.
 */
#include "engine/actions/Animation.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Frame boundaries are found from the fraction of the animation elapsed; the tolerance (in frames) keeps a
// frame from showing one step late when that fraction rounds just below a boundary.
constexpr float kFrameEpsilon = 1e-4f;

SpriteFrame* frameNamed(const std::string& name) {
    // Without an installed engine no name resolves, so an animation built from names comes out
    // empty.
    if (!Engine::isInstalled()) return nullptr;
    return Engine::get().frames().getSpriteFrameByName(name);
}

}  // namespace

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit) {
    std::vector<RefPtr<SpriteFrame>> kept;
    kept.reserve(frames.size());
    for (auto& f : frames) {
        if (f) kept.push_back(std::move(f));
    }
    return RefPtr<Animation>(new Animation(std::move(kept), delayPerUnit > 0 ? delayPerUnit : 0));
}

RefPtr<Animation> Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const std::string& name : names) {
        if (SpriteFrame* f = frameNamed(name)) frames.emplace_back(f);
    }
    return create(std::move(frames), delayPerUnit);
}

RefPtr<Animation> Animation::createWithNumberedFrames(const std::string& prefix, int first, int last,
                                                      const std::string& suffix, float delayPerUnit) {
    std::vector<std::string> names;
    // Both ends are included; a first above last gives no names, and so an animation of zero
    // duration.
    for (int i = first; i <= last; ++i) names.push_back(prefix + std::to_string(i) + suffix);
    return createWithFrameNames(names, delayPerUnit);
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation) return nullptr;
    return RefPtr<Animate>(new Animate(std::move(animation)));
}

// The argument must not be null, which create ensures. The base is initialised first, so the
// duration is read before the pointer is moved from.
Animate::Animate(RefPtr<Animation> a) : FiniteTimeAction(a->getDuration()), animation_(std::move(a)) {}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No index equals -1, so the update below sets the first frame again on a restart.
    shown_ = -1;
    update(0);
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    const int n = static_cast<int>(frames.size());
    if (n == 0) return;
    // With 4 frames, t = 0.5 gives floor(2.0001) = 2, the third frame; t = 1 gives 4, which the
    // clamp below brings back to 3.
    int k = static_cast<int>(std::floor(t * static_cast<float>(n) + kFrameEpsilon));
    if (k < 0) k = 0;
    if (k >= n) k = n - 1;
    if (k == shown_) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    sprite->setSpriteFrame(frames[static_cast<size_t>(k)].get());
    shown_ = k;
}

}  // namespace engine
