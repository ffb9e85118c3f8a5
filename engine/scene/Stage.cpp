/*
 * Drives the scenes frame by frame and decides whether each frame needs drawing. Scene requests
 * made while one is running are only stored in next_; applyPendingScene carries them out inside
 * step, after actions and timers, either at once or by opening a Transition that keeps the old
 * scene alive. buildQueue then collects the scene, the fade's cover and the notices into one
 * sorted queue, which drawIfChanged compares with the last frame before handing it to the
 * renderer.
 */
#include "engine/scene/Stage.h"

#include <algorithm>
#include <limits>

#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Stages alive, oldest first; the newest is the current one.
std::vector<Stage*>& liveStages() {
    static std::vector<Stage*> stages;
    return stages;
}

// Forgives rounding in the summed frame times: a fade of 0.5 s whose steps add up to 0.499995 ends
// in that step, not one later.
constexpr double kFadeEpsilon = 1e-5;
constexpr Color4B kClearColor{0, 0, 0, 255};

}  // namespace

struct Stage::Transition {
    RefPtr<Scene> from;
    float duration = 0;
    double elapsed = 0;
    Color3B color;
};

Stage::Stage() {
    liveStages().push_back(this);
}

Stage::~Stage() {
    // Done while the stage is still listed, so that scenes leaving now can find it through
    // current().
    reset();
    // Off the list before the members go: nodes released by them must no longer reach this stage.
    auto& stages = liveStages();
    stages.erase(std::remove(stages.begin(), stages.end(), this), stages.end());
}

Stage* Stage::current() {
    const auto& stages = liveStages();
    return stages.empty() ? nullptr : stages.back();
}

void Stage::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || transition_) {
        replaceScene(scene);
        return;
    }
    running_ = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    next_ = RefPtr<Scene>(scene);
    nextIsFade_ = false;
}

void Stage::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
    if (!scene) return;
    next_ = RefPtr<Scene>(scene);
    nextIsFade_ = duration > 0;
    fadeDuration_ = duration;
    fadeColor_ = color;
}

Scene* Stage::getRunningScene() const {
    return running_.get();
}

bool Stage::isInTransition() const {
    return transition_ != nullptr;
}

void Stage::addPreStepHook(std::function<void()> hook) {
    if (hook) preStepHooks_.push_back(std::move(hook));
}

void Stage::addPostStepHook(std::function<void()> hook) {
    if (hook) postStepHooks_.push_back(std::move(hook));
}

void Stage::step(float dt) {
    // Written as a negation because a comparison with NaN is false; dt <= 0 would let NaN through
    // into the total time.
    if (!(dt > 0)) dt = 0;
    ++frames_;
    totalTime_ += dt;
    for (size_t i = 0; i < preStepHooks_.size(); ++i) preStepHooks_[i]();
    actions_.update(dt);
    scheduler_.update(dt);
    applyPendingScene(dt);
    notices_.step(dt);
    drawIfChanged();
    actions_.endFrame();
    // Timers scheduled during this step stop being fresh here, so the next step's dt counts for
    // them.
    scheduler_.endFrame();
    // Last, so that what they hand over arrives between frames, as the platform's input does.
    const size_t hooks = postStepHooks_.size();
    for (size_t i = 0; i < hooks; ++i) postStepHooks_[i]();
}

void Stage::leave(Scene* scene) {
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void Stage::finishTransition() {
    // Moved out first, so that isInTransition() is already false while the old scene runs its exit
    // and cleanup.
    std::unique_ptr<Transition> t = std::move(transition_);
    dispatcher_.setEnabled(true);
    if (t->from) leave(t->from.get());
}

void Stage::applyPendingScene(float dt) {
    if (transition_) {
        transition_->elapsed += dt;
        // A request made during the fade stays in next_. Once the fade is over, control falls
        // through and applies it in the same step.
        if (transition_->elapsed + kFadeEpsilon < transition_->duration) return;
        finishTransition();
    }
    if (!next_) return;
    // Taken out before any scene callback runs: a replacement asked for in onExit or onEnter is
    // then stored in next_ for the next step and not wiped here.
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    if (incoming == running_) return;
    if (nextIsFade_ && running_) {
        transition_ = std::make_unique<Transition>();
        transition_->from = std::move(running_);
        transition_->duration = fadeDuration_;
        transition_->color = fadeColor_;
        // Set before onEnter, so that the entering scene already finds itself as the running one.
        running_ = incoming;
        dispatcher_.setEnabled(false);
        if (!incoming->isRunning()) incoming->onEnter();
        return;
    }
    if (running_) leave(running_.get());
    running_ = incoming;
    if (!incoming->isRunning()) incoming->onEnter();
}

void Stage::draw() {
    if (!renderer_) return;
    buildQueue();
    drawQueue();
}

void Stage::requestRedraw() {
    // Forgetting the last frame makes drawIfChanged draw; the flag makes the renderer start over,
    // and stays set until drawQueue has run.
    lastFrame_.forget();
    wholeFrameDue_ = true;
}

void Stage::drawQueue() {
    if (wholeFrameDue_) renderer_->invalidate();
    wholeFrameDue_ = false;
    renderer_->drawFrame(queue_, kClearColor);
    lastFrame_.keep(queue_, renderer_, kClearColor);
    inputsAtLastFrame_ = dispatcher_.getInputCount();
}

bool Stage::drawIfChanged() {
    if (!renderer_) return false;
    buildQueue();
    if (dispatcher_.getInputCount() == inputsAtLastFrame_ &&
        lastFrame_.sameAs(queue_, renderer_, kClearColor)) {
        ++framesUnchanged_;
        return false;
    }
    drawQueue();
    ++framesDrawn_;
    return true;
}

void Stage::buildQueue() {
    queue_.clear();
    Scene* shown = running_.get();
    uint8_t fadeAlpha = 0;
    if (transition_) {
        // For a fade of 1 s, 0.25 s in shows the old scene under cover 0.5 (alpha 128), and 0.75 s
        // shows the new one under the same. At 0.5 s the cover is 1, so the change of scene is
        // hidden.
        const double half = transition_->duration / 2.0;
        const double e = std::min(transition_->elapsed, static_cast<double>(transition_->duration));
        const bool firstHalf = e < half;
        if (firstHalf) shown = transition_->from.get();
        const double cover = half > 0 ? (firstHalf ? e / half : 1.0 - (e - half) / half) : 0.0;
        fadeAlpha = static_cast<uint8_t>(std::clamp(cover, 0.0, 1.0) * 255.0 + 0.5);
    }
    if (shown) shown->visit(queue_, Affine::identity(), 1.0f);
    if (transition_) {
        DrawQuad q;
        q.texture = nullptr;
        q.pos[0] = Vec2(0, 0);
        q.pos[1] = Vec2(designSize_.width, 0);
        q.pos[2] = Vec2(designSize_.width, designSize_.height);
        q.pos[3] = Vec2(0, designSize_.height);
        q.color = Color4B(transition_->color.r, transition_->color.g, transition_->color.b, fadeAlpha);
        // The same z as NoticeBoard::kGlobalZ, so z alone does not rank the fade against notices;
        // they are queued after it.
        q.globalZ = std::numeric_limits<float>::max();
        queue_.push(q);
    }
    notices_.draw(queue_);
    queue_.sort();
}

Vec2 Stage::convertToDesign(const Vec2& pixel) const {
    // An output side that is not positive falls back to the design size, which avoids dividing by
    // zero. With an output of 1600 x 960, pixel (400, 240) becomes (200, 360).
    const float fw = frameSize_.width > 0 ? frameSize_.width : designSize_.width;
    const float fh = frameSize_.height > 0 ? frameSize_.height : designSize_.height;
    return Vec2(pixel.x * designSize_.width / fw, designSize_.height - pixel.y * designSize_.height / fh);
}

void Stage::reset() {
    next_ = nullptr;
    if (transition_) finishTransition();
    if (running_) {
        // The local reference keeps the scene alive through leave, while getRunningScene() already
        // returns null to its callbacks.
        RefPtr<Scene> old = std::move(running_);
        running_ = nullptr;
        leave(old.get());
    }
    notices_.clear();
    queue_.clear();
    lastFrame_.forget();
}

}  // namespace engine
