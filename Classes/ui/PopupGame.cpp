/*
 * Runs the life of a popup over another screen: its creation by kind, the blocking of touches, the
 * opening zoom, the closing and what its buttons do. A builder fills the popup before it enters
 * the stage; onEnter then adds a listener that claims the touches the buttons leave. finishedShow
 * turns true when the zoom ends, and the ways back to the menu and out of the game do nothing
 * before that. The start card goes by a tagged wait on the popup itself, which a touch or a key
 * can cut short.
 */
#include "ui/PopupGame.h"

#include <iterator>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"
#include "model/SavedGame.h"
#include "services/CallBackNativeAd.h"
#include "ui/AppServices.h"
#include "ui/AudioSwitches.h"
#include "ui/FocusGroup.h"
#include "ui/LevelScreen.h"
#include "ui/MenuScene.h"

namespace {

constexpr float kFade = 0.5f;
constexpr float kZoomStartScale = 0.1f;
constexpr float kZoomPeriod = 0.6f;
constexpr float kCloseDuration = 0.2f;

// Null when no stage is current; onEnter and onExit then leave the listeners alone.
engine::EventDispatcher* dispatcher() {
    engine::Stage* stage = engine::Stage::current();
    return stage ? &stage->getEventDispatcher() : nullptr;
}

}  // namespace

engine::RefPtr<PopupGame> PopupGame::create(int kind, AppServices& services, Actions actions) {
    engine::RefPtr<PopupGame> popup(new PopupGame(services));
    popup->kind = kind;
    popup->actions = std::move(actions);
    popup->setAnchorPoint(engine::Vec2(0, 0));
    popup->setPosition(0, 0);
    popup->setLocalZOrder(kPopupLocalZ);
    popup->setTag(kPopupTag);
    // The focus group must exist before the builder runs, because the builders add their buttons
    // to it and bind keys on it. The popup owns it as a child, and the member is a plain pointer.
    engine::RefPtr<FocusGroup> focus = FocusGroup::create();
    popup->addChild(focus.get());
    popup->focus = focus.get();
    // The builders by kind, in the order of typePopupGame.
    static constexpr void (*kBuilders[])(PopupGame&) = {
        [](PopupGame& p) { p.initStartGame(); },      [](PopupGame& p) { p.initConfirmNewGame(); },
        [](PopupGame& p) { p.initPauseGame(); },      [](PopupGame& p) { p.initExitGame(); },
        [](PopupGame& p) { p.initSettingGame(); },    [](PopupGame& p) { p.initUpdateGame(); },
        [](PopupGame& p) { p.initSettingsScreen(); },
    };
    if (kind >= 0 && kind < static_cast<int>(std::size(kBuilders))) kBuilders[kind](*popup);
    return popup;
}

void PopupGame::onEnter() {
    // The buttons register first, so at the shared priority they are served before the catch-all below.
    engine::Node::onEnter();
    engine::EventDispatcher* events = dispatcher();
    if (!events) return;
    // Entering again with a listener still held would otherwise leave two of them registered.
    if (touchListener) events->removeEventListener(touchListener.get());
    touchListener = engine::TouchOneByOneListener::create();
    touchListener->swallowTouches = true;
    touchListener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener->onTouchEnded = [](engine::Touch*) {};
    events->addEventListenerWithFixedPriority(touchListener.get(), touchPriority);
}

void PopupGame::onExit() {
    // The listener's callback holds a plain pointer to this popup, so it has to go when the popup
    // leaves the stage.
    if (touchListener) {
        if (engine::EventDispatcher* events = dispatcher()) events->removeEventListener(touchListener.get());
        touchListener = nullptr;
    }
    engine::Node::onExit();
}

// Returns true on each path, which together with swallowTouches keeps the touch from the screen
// beneath. While the start card waits, a touch opens the level; otherwise a touch inside the
// picture calls moreGame.
bool PopupGame::onTouchBegan(engine::Touch* touch) {
    if (getActionByTag(kStartSequenceTag)) {
        skipStartCard();
        return true;
    }
    // One picture is shared by all pause menus, so it may since have moved to another popup; the
    // parent test keeps this one from reacting to it.
    if (imageGame && imageGame->getParent() == this) {
        // The rectangle is built around the picture's position as its centre. A picture 350 x 200
        // at scale 0.5 and position (400, 390) covers x from 312.5 to 487.5 and y from 340 to 440.
        const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
        const engine::Size content = imageGame->getContentSize();
        const float w = content.width * imageGame->getScaleX();
        const float h = content.height * imageGame->getScaleY();
        const engine::Vec2 c = imageGame->getPosition();
        if (engine::Rect(c.x - w / 2, c.y - h / 2, w, h).containsPoint(p)) services.nativeAd().moreGame();
    }
    return true;
}

engine::Node* PopupGame::createPanel(float x, float y) {
    engine::RefPtr<engine::Node> panel = engine::Node::create();
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(x, y);
    addChild(panel.get());
    popupNode = panel.get();
    return popupNode;
}

void PopupGame::runOpeningZoom(float settleDelay) {
    if (!popupNode) return;
    // The panel must already exist. finishedShow is set after timeScale plus the settle delay: 0.5
    // + 0.1 = 0.6 seconds for the pause menu with the default times. The focus group holds its
    // keys for the same time.
    popupNode->setScale(kZoomStartScale);
    if (focus) focus->holdKeysUntilOpen();
    popupNode->runAction(engine::Sequence::create(
        {engine::EaseElasticOut::create(engine::ScaleTo::create(timeScale, 1.0f), kZoomPeriod),
         engine::Delay::create(settleDelay), engine::CallFunc::create([this] { finishedShowPopup(); })}));
}

void PopupGame::finishedShowPopup() {
    finishedShow = true;
    if (focus) focus->openToKeys();
}

void PopupGame::hidePopupGame() {
    // A popup without a panel, such as a start card opened directly, has nothing to shrink and
    // goes at once.
    if (!popupNode) {
        removePopup();
        return;
    }
    // Stopping the actions cancels an opening zoom still under way, which would fight over the
    // scale and mark the popup as open. It also makes a second call restart the shrink instead of
    // adding another, so removePopup runs once.
    popupNode->stopAllActions();
    popupNode->runAction(engine::Sequence::create(
        {engine::EaseSineIn::create(engine::ScaleTo::create(kCloseDuration, kZoomStartScale)),
         engine::CallFunc::create([this] { removePopup(); })}));
}

void PopupGame::removePopup() {
    // Removing the popup may drop its last reference; keep it alive until this call returns.
    engine::RefPtr<PopupGame> keep(this);
    if (actions.onRemoved) actions.onRemoved();
    removeFromParent();
}

void PopupGame::skipStartCard() {
    if (!getActionByTag(kStartSequenceTag)) return;
    // The wait must be stopped first, or it would end later and open the level a second time. Once
    // it is gone, further touches and keys no longer find the tag and do nothing here.
    stopAction(getActionByTag(kStartSequenceTag));
    enterGameScene();
}

void PopupGame::enterGameScene() {
    engine::RefPtr<engine::Scene> level = services.levelScreen.openLevel();
    // If no level comes back, the popup stays where it is.
    if (level) engine::Engine::get().stage().replaceSceneWithFade(level, kFade);
}

void PopupGame::callbackCreateNewGame() {
    // The save has to be forgotten before the card is built, because the card reads the stage
    // number from SavedGame.
    SavedGame::forget();
    initStartGame();
    // The dialog now lies under the card: its buttons and the back key must not reach it any more, nor may
    // a zoom still running mark the card as closable when it ends.
    if (popupNode) popupNode->stopAllActions();
    stopButtons();
    finishedShow = false;
}

void PopupGame::stopButtons() {
    if (!popupNode) return;
    for (const engine::RefPtr<engine::Node>& child : popupNode->getChildren()) {
        // The panel also holds the frame and the captions; the cast passes over them.
        if (MButton* button = dynamic_cast<MButton*>(child.get())) button->setEnabled(false);
    }
}

void PopupGame::callbackBackToMenu() {
    if (!finishedShow) return;
    // Clearing the flag makes a second press during the fade do nothing, so the scene is not
    // replaced twice.
    finishedShow = false;
    // The level's effects were paused with it; stopped here, a looping one cannot wake at a later resume.
    engine::Engine::get().audio().stopAllEffects();
    engine::Engine::get().stage().replaceSceneWithFade(MenuScene::scene(services), kFade);
    services.levelScreen.closeLevel();
}

void PopupGame::callbackExitGame() {
    if (!finishedShow) return;
    services.nativeAd().exitGame();
}

void PopupGame::callbackSoundGame() {
    AudioSwitches::toggleSound(soundButton);
}
void PopupGame::callbackMusicGame() {
    AudioSwitches::toggleMusic(musicButton);
}

void PopupGame::callbackSettingControlMethod(int method) {
    if (actions.setControlMethod) actions.setControlMethod(method);
    placeControlMarkers(method);
}

void PopupGame::placeControlMarkers(int method) {
    // Only the pause menu sets all three, so on the other popups this does nothing.
    if (!dPadButton || !controlSelected || !controlNotSelected) return;
    const engine::Vec2 pad = dPadButton->getPosition();
    const engine::Vec2 under(pad.x, pad.y - 50);
    const engine::Vec2 underOther(pad.x + 120, pad.y - 50);
    // With the pad at (-60, -70) the two places are (-60, -120) and (60, -120), the second under
    // the joystick button, 120 to the right. A method other than 0 or 1 leaves both markers where
    // they are.
    if (method == 0) {
        controlSelected->setPosition(under);
        controlNotSelected->setPosition(underOther);
    } else if (method == 1) {
        controlNotSelected->setPosition(under);
        controlSelected->setPosition(underOther);
    }
}

void PopupGame::callbackUpdateGame() {
    services.nativeAd().moreGame();
}

void PopupGame::callbackLaterUpdate() {
    if (!finishedShow) return;
    finishedShow = false;
    engine::Engine::get().stage().replaceSceneWithFade(MenuScene::scene(services), kFade);
}
