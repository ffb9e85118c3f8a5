#pragma once

#include <functional>
#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class AppServices;
class FocusGroup;
class MButton;

// The kinds of popup.
enum typePopupGame {
    popupStartGame = 0,
    popupConfirmNewGame = 1,
    popupPauseGame = 2,
    popupExitGame = 3,
    popupSettingGame = 4,
    popupUpdateGame = 5,
    popupSettingsScreen = 6,
};

// The tag and local z-order every popup has in the screen that opened it.
constexpr int kPopupTag = 6000;
constexpr int kPopupLocalZ = 1000;
// The tag of the start card's wait.
constexpr int kStartSequenceTag = 6001;

// A dialog or card over another screen: the start card, the new-game and exit confirmations, the pause menu,
// the settings panel and the new-version notice. It covers the whole screen and takes every touch away from
// what lies beneath; the dialogs open with an elastic zoom and close with a quick shrink.
class PopupGame : public engine::Node {
  public:
    // What a popup's buttons do beyond the popup itself; the screen that opens it hands them over.
    struct Actions {
        // Runs when the popup is taken off its screen (the pause menu resumes the level).
        std::function<void()> onRemoved;
        // The pause menu's control switch: 0 the pad, 1 the joystick.
        std::function<void(int method)> setControlMethod;
    };

    // A popup of the kind, tagged 6000 at local z 1000; a kind outside 0..6 gives an empty popup.
    static engine::RefPtr<PopupGame> create(int kind, AppServices& services, Actions actions = {});

    void initStartGame();
    void initConfirmNewGame();
    void initPauseGame();
    void initExitGame();
    void initSettingGame();
    void initUpdateGame();
    // The settings screen: volumes, language, the touch controls; over the menu or the pause menu.
    void initSettingsScreen();
    // Opens the settings screen over this popup (or, with `screen`, over that screen).
    static void openSettings(engine::Node* screen, AppServices& services, Actions actions = {});
    // The dimmer over the screen beneath.
    void initLayerColor();
    // The opaque full-screen background of the cards.
    void initBackGround();
    // The stage picture and the number of the level about to start.
    void initGameLevelIndiator();

    // The opening zoom and its settle time are over.
    // The opening zoom has ended: the popup takes touches on its menu buttons and keys from now on.
    void finishedShowPopup();
    bool isFinishedShow() const { return finishedShow; }
    // Shrinks the panel, then removes the popup.
    void hidePopupGame();
    // Runs the onRemoved action, then takes the popup off its screen.
    void removePopup();

    void callbackCreateNewGame();
    void callbackBackToMenu();
    void callbackExitGame();
    void callbackSoundGame();
    void callbackMusicGame();
    // Stores and applies the control method (0 pad, 1 joystick) and moves the markers under its button.
    void callbackSettingControlMethod(int method);
    void callbackUpdateGame();
    // The update notice's "Later": back to the menu.
    void callbackLaterUpdate();
    // Replaces the running scene with the level screen through a fade.
    void enterGameScene();

    void onEnter() override;
    void onExit() override;

    int getKind() const { return kind; }
    engine::Node* getPopupNode() const { return popupNode; }

    float timeDelay = 2.5f;
    float timeScale = 0.5f;
    engine::Node* popupNode = nullptr;
    engine::RefPtr<engine::TouchOneByOneListener> touchListener;
    bool finishedShow = false;
    int touchPriority = -2000;
    MButton* soundButton = nullptr;
    MButton* musicButton = nullptr;
    MButton* dPadButton = nullptr;
    MButton* joystickButton = nullptr;
    engine::Sprite* controlSelected = nullptr;
    engine::Sprite* controlNotSelected = nullptr;
    engine::Sprite* imageGame = nullptr;
    // The keyboard and gamepad focus over the popup's buttons.
    FocusGroup* focus = nullptr;

  protected:
    explicit PopupGame(AppServices& services) : services(services) {}

  private:
    bool onTouchBegan(engine::Touch* touch);
    // The panel: a plain node centred at (x, y), added to the popup.
    engine::Node* createPanel(float x, float y);
    void runOpeningZoom(float settleDelay);
    // The body shared by the two yes/no dialogs.
    void initConfirmDialog(const char* text, float fontSize, engine::TextHAlignment alignment, float width,
                           void (PopupGame::*onYes)());
    // A button at the popup's priority, added to `parent` at (x, y).
    MButton* addButton(engine::Node* parent, const char* frame, std::function<void()> callback, float idleX,
                       float idleY, float touchX, float touchY, float x, float y);
    // A white caption over a dialog button.
    void addCaption(engine::Node* parent, const char* text, float x, float y);
    // The sound and music switches at (-x, y) and (x, y) of the panel.
    void initSoundMusicSwitches(float x, float y, float idle, float touched);
    void placeControlMarkers(int method);
    // Switches off the buttons of the dialog (it now lies under the start card).
    void stopButtons();
    // A key or a click on the start card: the level opens now instead of at the end of the wait.
    void skipStartCard();

    // The settings screen's rows.
    void addSettingsRow(engine::Node* panel, const char* name, float y);
    MButton* addStepButton(engine::Node* panel, const char* caption, float x, float y,
                           std::function<void()> onPress);
    void showSettingsValues();
    void changeLanguage();
    engine::Label* musicValue = nullptr;
    engine::Label* soundValue = nullptr;
    engine::Label* languageValue = nullptr;
    engine::Label* controlValue = nullptr;
    engine::Label* cuesValue = nullptr;

    int kind = -1;
    Actions actions;
    AppServices& services;
};
