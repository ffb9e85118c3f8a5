/*
 * Builds the main menu and, in a second form, the update notice. initScene() sets up pictures,
 * buttons, music and ads, while initSceneUpdate() sets isUpdateScene, which changes what
 * onEnter(), onExit() and onKeyReleased() do. The button callbacks open a PopupGame or pass the
 * work to the audio switches or the native services. A rating request goes out through the native
 * service and its answer returns over the bridge to callBackRequestGame(), which stays registered
 * until an answer comes or the menu leaves the stage.
 */
#include "ui/MenuScene.h"

#include <string>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/bridge/Bridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "model/GameSession.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "model/Texts.h"
#include "services/BridgeMessages.h"
#include "services/CallBackNativeAd.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/AppServices.h"
#include "ui/AudioSwitches.h"
#include "ui/FocusGroup.h"
#include "ui/MenuDemo.h"
#include "ui/PopupGame.h"
#include "ui/ScreenPieces.h"

namespace {

constexpr int kLargeButtonPriority = -1000;
// Lower numbers are served first, so a FocusGroup at its default of -30 sees a key before the menu
// does at -20.
constexpr int kKeyPriority = -20;
constexpr float kBannerDelay = 0.75f;
constexpr int kRateOff = 6;
constexpr int kRatePromptLives = 6;

}  // namespace

engine::RefPtr<engine::Scene> MenuScene::scene(AppServices& services) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<MenuScene> menu = create(services);
    if (menu) scene->addChild(menu.get());
    // The watch keeps a reference to services.levelScreen, so services must outlive the scene.
    scene->addChild(MenuDemo::createIdleWatch(services.levelScreen).get());
    return scene;
}

engine::RefPtr<MenuScene> MenuScene::create(AppServices& services) {
    engine::RefPtr<MenuScene> menu(new MenuScene(services));
    menu->initScene();
    services.remoteCheck();
    return menu;
}

// No idle watch is added here, so the demo never takes the place of the update notice.
engine::RefPtr<engine::Scene> MenuScene::sceneUpdateGame(AppServices& services) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<MenuScene> menu = createsceneUpdate(services);
    if (menu) scene->addChild(menu.get());
    return scene;
}

engine::RefPtr<MenuScene> MenuScene::createsceneUpdate(AppServices& services) {
    engine::RefPtr<MenuScene> menu(new MenuScene(services));
    menu->initSceneUpdate();
    return menu;
}

// The buttons must exist before showSwitchStates(), which uses the pointers that initMenuButtons()
// stores.
void MenuScene::initScene() {
    initMenuBackGround();
    initMenuButtons();
    engine::Engine::get().audio().playBackgroundMusic("intro.wav", true);
    showSwitchStates();
    scheduleOnce(&MenuScene::showAdBanner, kBannerDelay);
    const bool rateRequested = handleRequestRateGame();
    // The full-screen ad is left out when a rating request has just gone out or when the player
    // arrives from a finished game.
    if (!rateRequested && !services.session.isGameOver) {
        services.nativeAd().showAdFullScreenWithNoCallBack();
        services.nativeAd().loadAdFullScreen();
    }
    // Cleared after the test above, so the flag holds back the ad for one menu only.
    services.session.isGameOver = false;
}

void MenuScene::initMenuBackGround() {
    screenPieces::addFullScreenPicture(this, "MenuBackGround.jpg");
}

// One table describes all the buttons, and a single lambda calls the member function named in each
// row. The rows' order matters to the keyboard: the first button added to the FocusGroup has the
// focus, which is the new-game button here.
void MenuScene::initMenuButtons() {
    struct MenuButton {
        const char* frame;
        float x, y, idle, touched;
        int priority, z;
        void (MenuScene::*callback)();
    };
    const MenuButton buttons[] = {
        {"startNewButton.png", 400, 200, 1.5f, 1.6f, kLargeButtonPriority, 1, &MenuScene::callbackStartGame},
        {"continuteButton.png", 400, 120, 1.5f, 1.6f, kLargeButtonPriority, 1,
         &MenuScene::callbackResumeGame},
        {"pause_sound.png", 755, 440, 0.3f, 0.34f, buttonPriority, 1, &MenuScene::callbackSoundGame},
        {"pause_music.png", 690, 440, 0.3f, 0.34f, buttonPriority, 0, &MenuScene::callbackMusicGame},
        {"high_score.png", 45, 440, 0.3f, 0.34f, buttonPriority, 0, &MenuScene::callbackHighScore},
        {"rate_game.png", 110, 440, 0.3f, 0.34f, buttonPriority, 0, &MenuScene::callbackRateGame},
        {"settings.png", 755, 375, 0.3f, 0.34f, buttonPriority, 0, &MenuScene::callbackSettings},
    };
    engine::RefPtr<FocusGroup> focus = FocusGroup::create();
    addChild(focus.get());
    for (const MenuButton& entry : buttons) {
        auto callback = entry.callback;
        // The picture's name is looked up when the button is built, so a change of language needs
        // a new menu to show.
        const std::string frame = texts::frame(entry.frame);
        engine::RefPtr<MButton> button = MButton::createButtonWithFrameName(
            frame, frame, [this, callback](engine::Ref*) { (this->*callback)(); }, entry.idle, entry.touched,
            entry.priority);
        // A button that could not be made is left out, and the rest of the menu still works.
        if (!button) continue;
        button->setPosition(entry.x, entry.y);
        addChild(button.get(), entry.z);
        // The group does not own its buttons; both are children of this menu, which keeps them
        // alive together.
        focus->add(button.get());
        if (callback == &MenuScene::callbackSoundGame) soundButton = button.get();
        if (callback == &MenuScene::callbackMusicGame) musicButton = button.get();
    }
}

void MenuScene::showSwitchStates() {
    AudioSwitches::showSound(soundButton);
    AudioSwitches::showMusic(musicButton);
}

void MenuScene::initSceneUpdate() {
    // Set before the scene goes on stage, because onEnter() already reads it.
    isUpdateScene = true;
    screenPieces::addFullScreenPicture(this, "Images/mainBg.jpg", -1);
    addPopup(popupUpdateGame);
}

void MenuScene::addPopup(int kind) {
    engine::RefPtr<PopupGame> popup = PopupGame::create(kind, services);
    // The tag is how onKeyReleased() finds the open popup again.
    if (popup) addChild(popup.get(), kPopupLocalZ, kPopupTag);
}

// Returns true only when a request was sent, which initScene() takes as a reason to skip its ad. A
// stored count of 5 sends nothing; from 6 on the request goes out, unless the setting has been
// switched off.
bool MenuScene::handleRequestRateGame() {
    engine::Settings& settings = engine::Engine::get().settings();
    if (settings.getIntegerForKey(storedKey::kIsEnableShowRateGame) == kRateOff) return false;
    if (settings.getIntegerForKey(storedKey::kCountPlayGame) < kRatePromptLives) return false;
    engine::Bridge& bridge = engine::Engine::get().bridge();
    // Registered before the request is made, so that the answer finds its callback.
    bridge.registerCallback(
        bridgeGroup::kRateGroup, bridgeCallback::kCallBackRequestGame,
        [](engine::Node* target, const engine::Value& value) {
            // The cast holds because the node registered as the target is this menu.
            static_cast<MenuScene*>(target)->callBackRequestGame(target, value);
        },
        this);
    services.nativeAd().requestRateGame();
    return true;
}

// Both "now" and "cancel" switch the request off for good, while "remind" sets the count to 0, so
// it must climb to 6 again. Any other answer leaves the settings alone, but the registration still
// ends.
void MenuScene::callBackRequestGame(engine::Node*, const engine::Value& value) {
    engine::Settings& settings = engine::Engine::get().settings();
    const std::string answer = engine::Bridge::readString(value, bridgeParam::kCallbackRate);
    if (answer == bridgeParam::kRateNow || answer == bridgeParam::kRateCancel) {
        settings.setIntegerForKey(storedKey::kIsEnableShowRateGame, kRateOff);
        settings.flush();
    } else if (answer == bridgeParam::kRateRemind) {
        settings.setIntegerForKey(storedKey::kCountPlayGame, 0);
        settings.flush();
    }
    engine::Engine::get().bridge().removeGroup(bridgeGroup::kRateGroup);
}

void MenuScene::showAdBanner(float) {
    services.nativeAd().loadAdBannerNow();
}

void MenuScene::callbackStartGame() {
    // Only a store that says "no saved game" starts afresh at once; anything else asks first.
    if (engine::Engine::get().settings().getIntegerForKey(storedKey::kIsSaveGame) == 0) {
        createNewGame();
    } else {
        addPopup(popupConfirmNewGame);
    }
}

// Shares popupStartGame with createNewGame(); the difference is that the saved game is left in
// place here.
void MenuScene::callbackResumeGame() {
    if (SavedGame::exists()) {
        addPopup(popupStartGame);
    } else {
        createNewGame();
    }
}

void MenuScene::createNewGame() {
    // Must come before the popup, since the same popup resumes a game when a saved one exists.
    SavedGame::forget();
    addPopup(popupStartGame);
}

void MenuScene::callbackSoundGame() {
    AudioSwitches::toggleSound(soundButton);
}
void MenuScene::callbackMusicGame() {
    AudioSwitches::toggleMusic(musicButton);
}
void MenuScene::callbackHighScore() {
    services.nativeAd().topScore();
}
void MenuScene::callbackSettings() {
    PopupGame::Actions actions;
    // Copied into the closure below, so the language at opening can be compared with the one in
    // force when the settings close.
    const texts::Language shown = texts::current();
    // A new language shows on a menu built again; the switches show the volumes as they are now.
    actions.onRemoved = [this, shown] {
        if (texts::current() != shown) {
            engine::Engine::get().stage().replaceScene(MenuScene::scene(services).get());
        } else {
            showSwitchStates();
        }
    };
    PopupGame::openSettings(this, services, std::move(actions));
}
void MenuScene::callbackRateGame() {
    services.nativeAd().rateGame();
}

void MenuScene::onEnter() {
    engine::Layer::onEnter();
    // The update notice does not report itself as a showing menu, and onExit() makes the same
    // exception.
    if (!isUpdateScene) services.remoteCheck().setMenuShowing(true);
    engine::EventDispatcher& events = engine::Engine::get().stage().getEventDispatcher();
    // Entering again without an exit in between would otherwise leave two listeners, and one back
    // key would be handled twice.
    if (keyboardListener) events.removeEventListener(keyboardListener.get());
    keyboardListener = engine::KeyListener::create();
    keyboardListener->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    events.addEventListenerWithFixedPriority(keyboardListener.get(), kKeyPriority);
}

void MenuScene::onExit() {
    if (!isUpdateScene) {
        // A check already stopped (the app is closing) is not started again.
        if (DownloadLinkImageGame* check = services.startedRemoteCheck()) check->setMenuShowing(false);
    }
    if (keyboardListener) {
        // The listener's callback captures this, so it may not outlast the menu's time on stage.
        engine::Engine::get().stage().getEventDispatcher().removeEventListener(keyboardListener.get());
        keyboardListener = nullptr;
    }
    // An answer to a prompt still out must never reach a menu that has left.
    engine::Engine::get().bridge().removeGroup(bridgeGroup::kRateGroup);
    engine::Layer::onExit();
}

// Acts on the release of a back key and ignores all other keys. With no popup, Back asks about
// leaving the game; with one fully open, Back closes it. While a popup is still opening the key
// does nothing, so a quick second press cannot close it halfway or stack another on top.
void MenuScene::onKeyReleased(engine::KeyCode code) {
    if (!FocusGroup::isBackKey(code)) return;
    // Null both when nothing carries the tag and when the node that does is not a PopupGame.
    PopupGame* popup = dynamic_cast<PopupGame*>(getChildByTag(kPopupTag));
    if (isUpdateScene) {
        // Back is "Later": the menu, once the notice has opened.
        if (popup && popup->isFinishedShow()) popup->callbackLaterUpdate();
        // Returns even without a popup, so the exit question never appears over the update notice.
        return;
    }
    if (!popup) {
        addPopup(popupExitGame);
    } else if (popup->isFinishedShow()) {
        popup->hidePopupGame();
    }
}
