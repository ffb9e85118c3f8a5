/*
 * Runs an unrecorded level with an AutoPlayer as its child and a DemoOverlay beside it in the
 * scene. DemoLevel::scene() closes the previous level, lets GameScene build the new one, and reads
 * that level back from levelScreen.running to attach the other two. The overlay holds both ways
 * out, its input listeners and a timer that counts once the level reports its end, and both go
 * through backToMenu().
 */
#include "game/DemoLevel.h"

#include "autoplay/AutoPlayer.h"
#include "autoplay/CarriedProgress.h"
#include "engine/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/Texts.h"
#include "ui/MenuScene.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// Before every other listener: the demo's own way back takes every input.
constexpr int kInputPriority = -5000;
// The level's end stays on screen this long before the menu comes back.
constexpr float kEndShown = 3.0f;
constexpr float kLabelZ = 20;
constexpr int kDemoLevels[] = {1, 6, 12, 3, 17, 9};

void backToMenu(AppServices& services) {
    engine::Stage& stage = engine::Engine::get().stage();
    // A request during a scene transition is dropped, whether it comes from an input or from the
    // end timer, which repeats its call on every update once it has run out.
    if (stage.isInTransition()) return;
    services.levelScreen.closeLevel();
    stage.replaceScene(MenuScene::scene(services).get());
}

// Over the demo level: the word "Demo", the way back at any input, and back again after the level ends.
class DemoOverlay : public engine::Node {
  public:
    explicit DemoOverlay(const GameScene* game) : game_(game), services_(game->services) {}
    void onEnter() override {
        engine::Node::onEnter();
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        touch_ = engine::TouchOneByOneListener::create();
        touch_->onTouchBegan = [this](engine::Touch*) {
            backToMenu(services_);
            return true;
        };
        events.addEventListenerWithFixedPriority(touch_.get(), kInputPriority);
        keys_ = engine::KeyListener::create();
        keys_->onKeyPressed = [this](engine::KeyCode) { backToMenu(services_); };
        events.addEventListenerWithFixedPriority(keys_.get(), kInputPriority);
        scheduleUpdate();
    }
    // Both listeners capture `this`, so they leave the dispatcher here, before the overlay can be
    // destroyed.
    void onExit() override {
        engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
        events.removeEventListener(touch_.get());
        events.removeEventListener(keys_.get());
        engine::Node::onExit();
    }
    void update(float dt) override {
        if (game_->unrecordedEnd == GameScene::UnrecordedEnd::playing) return;
        // Counts only updates after the end: at 60 a second the menu comes back after about 180 of
        // them.
        ended_ += dt;
        if (ended_ >= kEndShown) backToMenu(services_);
    }

  private:
    const GameScene* game_;
    AppServices& services_;
    float ended_ = 0;
    engine::RefPtr<engine::TouchOneByOneListener> touch_;
    engine::RefPtr<engine::KeyListener> keys_;
};

// The word with a dark copy just below it, readable on any part of the board.
void addLabel(engine::Node* parent) {
    const engine::Color3B ink(26, 16, 38), gold(255, 214, 72);
    // Pass 0 places the dark copy at (402, 398), two points right of and below the gold word of
    // pass 1.
    for (int k = 0; k < 2; ++k) {
        engine::RefPtr<engine::Label> text =
            engine::Label::createWithTTF(texts::tr(DemoLevel::label()), kFont, 44);
        // Without the font the demo goes on unlabelled; the listeners and the timer do not depend
        // on the word.
        if (!text) return;
        text->setTextColor(k == 0 ? ink : gold);
        text->setPosition(k == 0 ? 402.f : 400.f, k == 0 ? 398.f : 400.f);
        text->setGlobalZOrder(kLabelZ);
        parent->addChild(text.get());
    }
}

}  // namespace

const char* DemoLevel::label() {
    // The text is only marked for translation here; addLabel() translates it when the overlay is
    // made.
    return N_("Demo");
}

engine::RefPtr<engine::Scene> DemoLevel::scene(AppServices& services, int turn) {
    constexpr int kDemos = static_cast<int>(sizeof kDemoLevels / sizeof kDemoLevels[0]);
    // The double remainder keeps the index in range for negative turns too: turn 7 gives index 1,
    // level 6, and turn -1 gives (-1 + 6) % 6 = 5, level 9.
    const int level = kDemoLevels[((turn % kDemos) + kDemos) % kDemos];
    // Comes before createUnrecordedScene(), which puts the new level into levelScreen.running for
    // the lines below to read.
    services.levelScreen.closeLevel();
    engine::RefPtr<engine::Scene> scene = GameScene::createUnrecordedScene(
        services, autoplay::carriedProgress(level), engine::Engine::get().randomSeed());
    GameScene* game = static_cast<GameScene*>(services.levelScreen.running);
    game->addChild(AutoPlayer::create(game->level, game->progress, game->blasts, *game).get());
    engine::RefPtr<engine::Node> overlay(new DemoOverlay(game));
    addLabel(overlay.get());
    scene->addChild(overlay.get());
    return scene;
}
