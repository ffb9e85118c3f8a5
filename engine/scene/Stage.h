#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/math/Color.h"
#include "engine/render/LastFrame.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/NoticeBoard.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

class Renderer;

// Runs the scenes and the frame loop. One frame, `step(dt)`:
//   1. deliver what other threads handed over (HTTP answers, bridge calls), through the pre-step hooks;
//   2. advance actions; 3. run scheduled updates and timed calls; 4. apply a pending scene replacement;
//   5. count down the notice showing; 6. draw (when a renderer is set), unless the frame would show the same
// picture as the last one drawn. What is run or scheduled from the
// end of one step to the end of the next (input and hooks before it included) belongs to that next frame:
// its time starts there.
// Design area 800 x 480 points, stretched to the output in both axes.
class Stage {
  public:
    // The stage made last registers itself as the current one until it is destroyed; nodes reach their
    // action manager, scheduler and event dispatcher through it.
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    // The newest stage still alive, or null.
    static Stage* current();

    // Shows the first scene at once (it enters now). With a scene already running it is a replaceScene.
    void runWithScene(Scene* scene);
    // Replaces the running scene in this frame's step (after the timed calls), at once: the old scene leaves
    // and is cleaned up, then the new one enters. A later request before the step wins; null is ignored.
    void replaceScene(Scene* scene);
    // Replaces the running scene through a fade over `duration` seconds: the old scene fades to `color`
    // in the first half, the new one fades in during the second; touches and keys are ignored meanwhile.
    // The fade begins in this frame's step: the new scene enters then and is the running scene from then on;
    // the old one keeps running (not drawn after the first half) and leaves, with cleanup, in the step that
    // reaches the fade's end. A replacement asked for during a fade waits until the fade is over. Without
    // a running scene, or with a duration that is not positive, it is a replaceScene.
    void replaceSceneWithFade(Scene* scene, float duration, const Color3B& color = Color3B::black());
    Scene* getRunningScene() const;
    bool isInTransition() const;

    // One frame of dt seconds (a negative or NaN dt counts as 0).
    void step(float dt);
    // Draws the running scene (and a transition) through the renderer; no-op without one.
    void draw();
    // Draws as draw() unless nothing changed since the last frame drawn: the frame's quads (what each shows,
    // where, how faded and blended, in what order), the renderer and the output are the same and no input
    // arrived; then the renderer is left alone (nothing composed, nothing presented). Returns whether it
    // drew.
    bool drawIfChanged();
    // The next frame drawn is drawn whole, and drawIfChanged draws it whatever it holds (the output was
    // uncovered or resized, its pixels lost).
    void requestRedraw();
    // Frames drawIfChanged drew, and those it left out as unchanged.
    uint64_t getFramesDrawn() const { return framesDrawn_; }
    uint64_t getFramesUnchanged() const { return framesUnchanged_; }

    // The wanted frame interval in seconds (the platform's loop honours it).
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // While stopped, the platform runs no steps and draws nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    const Size& getDesignSize() const { return designSize_; }
    // The output's size in pixels; touches in pixels convert to design points with exact fit.
    void setFrameSize(const Size& pixels) {
        frameSize_ = pixels;
        requestRedraw();
    }
    const Size& getFrameSize() const { return frameSize_; }
    // A point in output pixels (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 convertToDesign(const Vec2& pixel) const;

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }

    ActionManager& getActionManager() { return actions_; }
    Scheduler& getScheduler() { return scheduler_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    // Notices for the player, drawn above every scene and transition; their time runs with the steps.
    NoticeBoard& notices() { return notices_; }

    // Hooks run at the start of every step, on the game thread (HTTP and bridge delivery).
    void addPreStepHook(std::function<void()> hook);
    // Hooks run at the end of every step, after drawing (replay recording and checking). A hook added inside
    // a hook runs from the next step on.
    void addPostStepHook(std::function<void()> hook);

    // Asks the platform to quit after this frame.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }
    // Drops the running scene and everything pending (orderly shutdown, tests).
    void reset();

    // Frames stepped so far and total time advanced.
    uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

  private:
    struct Transition;
    void applyPendingScene(float dt);
    void finishTransition();
    void buildQueue();
    void drawQueue();
    static void leave(Scene* scene);

    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    NoticeBoard notices_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool nextIsFade_ = false;
    float fadeDuration_ = 0;
    Color3B fadeColor_;
    std::unique_ptr<Transition> transition_;
    Renderer* renderer_ = nullptr;
    RenderQueue queue_;
    LastFrame lastFrame_;
    bool wholeFrameDue_ = false;
    uint64_t inputsAtLastFrame_ = 0;
    uint64_t framesDrawn_ = 0;
    uint64_t framesUnchanged_ = 0;
    std::vector<std::function<void()>> preStepHooks_;
    std::vector<std::function<void()>> postStepHooks_;
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool endRequested_ = false;
    Size designSize_{800, 480};
    Size frameSize_{800, 480};
    uint64_t frames_ = 0;
    double totalTime_ = 0;
};

}  // namespace engine
