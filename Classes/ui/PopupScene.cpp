/*
 * Builds a full-screen card whose kind picks its content and waiting time, then hands the stage on
 * when the wait ends. The builders for the known kinds start a tagged delay through finishAfter.
 * Both that delay and skipWait end in finishedActionPopup, which reads typePopup to choose the
 * next scene. Input listeners exist only between onEnter and onExit, because their callbacks hold
 * a bare pointer to the card.
 */
#include "ui/PopupScene.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"
#include "ui/AppServices.h"
#include "ui/FocusGroup.h"
#include "ui/LevelScreen.h"
#include "ui/MenuScene.h"
#include "ui/ScreenPieces.h"

namespace {

constexpr float kFade = 0.5f;
constexpr float kGameOverExtraDelay = 2.0f;
// The game-over and win pictures fit a box of this size, centred on the screen.
constexpr float kImageBoxWidth = 400.0f;
constexpr float kImageBoxHeight = 240.0f;
constexpr int kWaitTag = 6002;
// Cards listen for a skip behind everything else that may still be on stage.
constexpr int kSkipTouchPriority = -500;

}  // namespace

engine::RefPtr<engine::Scene> PopupScene::scene(int kind, AppServices& services) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<PopupScene> card = create(kind, services);
    if (card) scene->addChild(card);
    return scene;
}

engine::RefPtr<PopupScene> PopupScene::create(int kind, AppServices& services) {
    engine::RefPtr<PopupScene> card(new PopupScene(services));
    card->initScene();
    card->typePopup = kind;
    // The builders by kind, in the order of typePopupScene.
    static constexpr void (*kBuilders[])(PopupScene&) = {
        [](PopupScene& c) { c.initPopupNextLevel(); },
        [](PopupScene& c) { c.initPopupGameOver(); },
        [](PopupScene& c) { c.initPopupWinGame(); },
    };
    // A kind outside the table, such as 3 or -1, gets the background alone: no wait is started and
    // skipWait ignores it, so the card simply stays.
    if (kind >= 0 && kind < static_cast<int>(std::size(kBuilders))) kBuilders[kind](*card);
    return card;
}

void PopupScene::initScene() {
    screenPieces::addFullScreenPicture(this, "PopupGameBg.jpg");
}

void PopupScene::initPopupNextLevel() {
    finishAfter(timeDelay);
    engine::Engine& eng = engine::Engine::get();
    eng.audio().playBackgroundMusic("level-start.mp3", false);
    screenPieces::addStageNumber(this, eng.settings().getIntegerForKey(storedKey::kGameLevel));
}

void PopupScene::initPopupGameOver() {
    finishAfter(timeDelay + kGameOverExtraDelay);
    engine::Engine::get().audio().playBackgroundMusic("game-over.mp3", false);
    showFittedImage("GameOver.jpg");
}

void PopupScene::initPopupWinGame() {
    finishAfter(timeDelay);
    showFittedImage("congratilations.png");
}

// The old level is closed before the next one is opened or the menu is shown. The win card matches
// neither branch, so the end of its wait changes nothing. When openLevel gives no scene, the stage
// card stays up with its wait already spent.
void PopupScene::finishedActionPopup() {
    engine::Stage& stage = engine::Engine::get().stage();
    if (typePopup == popupNextLevel) {
        services.levelScreen.closeLevel();
        engine::RefPtr<engine::Scene> level = services.levelScreen.openLevel();
        if (level) stage.replaceSceneWithFade(level, kFade);
    } else if (typePopup == popupGameOver) {
        services.levelScreen.closeLevel();
        stage.replaceSceneWithFade(MenuScene::scene(services), kFade);
    }
}

void PopupScene::showFittedImage(const char* file) {
    engine::RefPtr<engine::Sprite> image = engine::Sprite::create(file);
    if (!image) return;
    const engine::Size size = image->getContentSize();
    if (size.width > 0 && size.height > 0) {
        // The smaller factor keeps the whole picture inside the box without distorting it. An 800
        // x 600 picture gives 240/600 = 0.4 and 400/800 = 0.5, so it is drawn at 0.4, as 320 x
        // 240. Smaller pictures are enlarged the same way.
        image->setScale(std::min(kImageBoxHeight / size.height, kImageBoxWidth / size.width));
    }
    image->setPosition(400, 240);
    addChild(image);
}

void PopupScene::finishAfter(float seconds) {
    engine::RefPtr<engine::Sequence> wait = engine::Sequence::create(
        {engine::Delay::create(seconds), engine::CallFunc::create([this] { finishedActionPopup(); })});
    wait->setTag(kWaitTag);
    runAction(wait);
}

void PopupScene::skipWait() {
    if (typePopup != popupNextLevel && typePopup != popupGameOver) return;
    // The tagged wait also tells whether the card has yet to move on. The first skip stops it, so
    // a second key or click during the fade finds no wait and cannot open another level.
    engine::Action* wait = getActionByTag(kWaitTag);
    if (!wait) return;
    stopAction(wait);
    finishedActionPopup();
}

void PopupScene::onEnter() {
    engine::Layer::onEnter();
    engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
    // A listener left from an earlier entry is taken off first, so entering again does not leave
    // two of them answering one press.
    if (touchListener) events.removeEventListener(touchListener.get());
    touchListener = engine::TouchOneByOneListener::create();
    touchListener->onTouchBegan = [this](engine::Touch*) {
        skipWait();
        return false;
    };
    events.addEventListenerWithFixedPriority(touchListener.get(), kSkipTouchPriority);
    if (keyListener) events.removeEventListener(keyListener.get());
    keyListener = engine::KeyListener::create();
    // The back key still does nothing here.
    keyListener->onKeyPressed = [this](engine::KeyCode code) {
        if (!FocusGroup::isBackKey(code)) skipWait();
    };
    events.addEventListenerWithFixedPriority(keyListener.get(), FocusGroup::kKeyPriority);
}

void PopupScene::onExit() {
    engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
    if (touchListener) events.removeEventListener(touchListener.get());
    if (keyListener) events.removeEventListener(keyListener.get());
    touchListener = nullptr;
    keyListener = nullptr;
    engine::Layer::onExit();
}
