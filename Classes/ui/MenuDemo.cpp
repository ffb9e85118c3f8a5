#include "ui/MenuDemo.h"

#include "autoplay/AutoPlayer.h"
#include "autoplay/CarriedProgress.h"
#include "engine/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "ui/MenuScene.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// Input listeners of the watch and of the demo come before every other one.
constexpr int kInputPriority = -5000;
// The demo's end stays on screen this long before the menu comes back.
constexpr float kEndShown = 3.0f;
constexpr float kLabelZ = 20;
// The levels the demos show in turn, each with what a player would carry to it.
constexpr int kDemoLevels[] = {1, 6, 12, 3, 17, 9};
int nextDemo = 0;

void backToMenu() {
    engine::Stage& stage = engine::Engine::get().stage();
    if (stage.isInTransition()) return;
    GameScene::clearInstance();
    stage.replaceScene(MenuScene::scene().get());
}

// Listens for any input; `onInput` runs at the first one of each kind. Touches are claimed (`claim`) or
// let through to the screen below.
class InputListeners {
  public:
    template <class F>
    void add(F onInput, bool claim) {
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        touch_ = engine::TouchOneByOneListener::create();
        touch_->onTouchBegan = [onInput, claim](engine::Touch*) {
            onInput();
            return claim;
        };
        events.addEventListenerWithFixedPriority(touch_.get(), kInputPriority);
        keys_ = engine::KeyListener::create();
        keys_->onKeyPressed = [onInput](engine::KeyCode) { onInput(); };
        events.addEventListenerWithFixedPriority(keys_.get(), kInputPriority);
    }
    void remove() {
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        if (touch_) events.removeEventListener(touch_.get());
        if (keys_) events.removeEventListener(keys_.get());
        touch_ = nullptr;
        keys_ = nullptr;
    }

  private:
    engine::RefPtr<engine::TouchOneByOneListener> touch_;
    engine::RefPtr<engine::KeyListener> keys_;
};

class IdleWatch : public engine::Node {
  public:
    void onEnter() override {
        engine::Node::onEnter();
        idle_ = 0;
        input_.add([this] { idle_ = 0; }, false);
        scheduleUpdate();
    }
    void onExit() override {
        input_.remove();
        engine::Node::onExit();
    }
    void update(float dt) override {
        idle_ += dt;
        if (idle_ < MenuDemo::kIdleSeconds || started_) return;
        engine::Stage& stage = engine::Engine::get().stage();
        if (stage.isInTransition()) return;
        started_ = true;
        stage.replaceScene(MenuDemo::scene().get());
    }

  private:
    float idle_ = 0;
    bool started_ = false;
    InputListeners input_;
};

// Over the demo level: the word "Demo", the way back at any input, and back again after the level ends.
class DemoOverlay : public engine::Node {
  public:
    explicit DemoOverlay(GameScene* game) : game_(game) {}
    void onEnter() override {
        engine::Node::onEnter();
        input_.add([] { backToMenu(); }, true);
        scheduleUpdate();
    }
    void onExit() override {
        input_.remove();
        engine::Node::onExit();
    }
    void update(float dt) override {
        if (game_->unrecordedEnd == GameScene::UnrecordedEnd::playing) return;
        ended_ += dt;
        if (ended_ >= kEndShown) backToMenu();
    }

  private:
    GameScene* game_;
    float ended_ = 0;
    InputListeners input_;
};

void addLabel(engine::Node* parent) {
    const engine::Color3B ink(26, 16, 38), gold(255, 214, 72);
    for (int k = 0; k < 2; ++k) {
        engine::RefPtr<engine::Label> text = engine::Label::createWithTTF(MenuDemo::label(), kFont, 44);
        if (!text) return;
        text->setTextColor(k == 0 ? ink : gold);
        text->setPosition(k == 0 ? 402.f : 400.f, k == 0 ? 398.f : 400.f);
        text->setGlobalZOrder(kLabelZ);
        parent->addChild(text.get());
    }
}

}  // namespace

const char* MenuDemo::label() {
    return "Demo";
}

engine::RefPtr<engine::Node> MenuDemo::createIdleWatch() {
    return engine::RefPtr<engine::Node>(new IdleWatch());
}

engine::RefPtr<engine::Scene> MenuDemo::scene() {
    const int level = kDemoLevels[nextDemo++ % (sizeof kDemoLevels / sizeof kDemoLevels[0])];
    GameScene::clearInstance();
    engine::RefPtr<engine::Scene> scene = GameScene::createUnrecordedScene(
        autoplay::carriedProgress(level), engine::Engine::get().randomSeed());
    GameScene* game = GameScene::instance;
    game->addChild(AutoPlayer::create(game).get());
    engine::RefPtr<engine::Node> overlay(new DemoOverlay(game));
    addLabel(overlay.get());
    scene->addChild(overlay.get());
    return scene;
}
