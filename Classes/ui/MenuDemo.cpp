/*
 * Opens the demo level once the menu has gone long enough without input. A hidden-away node
 * listens ahead of the other listeners, sets its clock back to zero on each touch or key press,
 * and compares the clock with kIdleSeconds in every update.
 */
#include "ui/MenuDemo.h"

#include "engine/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Stage.h"
#include "ui/LevelScreen.h"

namespace {

// Before every other listener, so that no input goes unseen; it claims nothing.
constexpr int kInputPriority = -5000;

class IdleWatch : public engine::Node {
  public:
    // Only a reference is kept, so the LevelScreen must outlive this node.
    explicit IdleWatch(const LevelScreen& levels) : levels_(levels) {}
    void onEnter() override {
        engine::Node::onEnter();
        idle_ = 0;
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        touch_ = engine::TouchOneByOneListener::create();
        touch_->onTouchBegan = [this](engine::Touch*) {
            idle_ = 0;
            // Declining the touch lets it go on to the buttons; the watch only needs to know that
            // it happened.
            return false;
        };
        events.addEventListenerWithFixedPriority(touch_.get(), kInputPriority);
        keys_ = engine::KeyListener::create();
        keys_->onKeyPressed = [this](engine::KeyCode) { idle_ = 0; };
        events.addEventListenerWithFixedPriority(keys_.get(), kInputPriority);
        scheduleUpdate();
    }
    void onExit() override {
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        // Both callbacks capture this, so they must be gone from the dispatcher before the node
        // can be destroyed.
        events.removeEventListener(touch_.get());
        events.removeEventListener(keys_.get());
        engine::Node::onExit();
    }
    void update(float dt) override {
        idle_ += dt;
        engine::Stage& stage = engine::Engine::get().stage();
        // The clock keeps running during a transition, so a demo that falls due then opens on the
        // first update after it. started_ is never set back, which keeps later updates from
        // replacing the scene again while this one leaves.
        if (idle_ < MenuDemo::kIdleSeconds || started_ || stage.isInTransition()) return;
        // With no demo installed this is null and started_ stays false, so the menu simply
        // remains.
        if (engine::RefPtr<engine::Scene> demo = levels_.openDemoLevel()) {
            started_ = true;
            stage.replaceScene(demo.get());
        }
    }

  private:
    float idle_ = 0;
    bool started_ = false;
    engine::RefPtr<engine::TouchOneByOneListener> touch_;
    engine::RefPtr<engine::KeyListener> keys_;
    const LevelScreen& levels_;
};

}  // namespace

engine::RefPtr<engine::Node> MenuDemo::createIdleWatch(const LevelScreen& levels) {
    return engine::RefPtr<engine::Node>(new IdleWatch(levels));
}
