#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

// A list of frames shown one after another, `delayPerUnit` seconds each.
class Animation : public Ref {
  public:
    // Null frames are left out.
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit);
    // Frames looked up by name in the frame cache; unknown names are skipped.
    static RefPtr<Animation> createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit);
    // Frames "<prefix>1<suffix>" .. "<prefix>N<suffix>", e.g. ("torvekManLeft", 1, 3, ".png").
    static RefPtr<Animation> createWithNumberedFrames(const std::string& prefix, int first, int last,
                                                      const std::string& suffix, float delayPerUnit);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    Animation(std::vector<RefPtr<SpriteFrame>> frames, float delay)
        : frames_(std::move(frames)), delay_(delay) {}
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_;
};

// Plays an animation on a sprite target once (wrap it in RepeatForever to loop). Frame k shows from
// k * delay to (k + 1) * delay; the first frame shows at once, when the action is run. A target that is not
// a sprite is left alone.
class Animate : public FiniteTimeAction {
  public:
    // Null for a null animation.
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit Animate(RefPtr<Animation> a);
    RefPtr<Animation> animation_;
    int shown_ = -1;
};

}  // namespace engine
