#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class AppServices;
class MButton;

// The main menu: new game, continue, the sound and music switches, the leaderboard and rating, the exit
// confirmation on the back key, the ad requests and the rating prompt. Built as the update screen it shows
// only the new-version notice.
class MenuScene : public engine::Layer {
  public:
    // An engine scene holding only a new menu.
    static engine::RefPtr<engine::Scene> scene(AppServices& services);
    // Builds the menu (music, banner timer, rating prompt, full-screen ad request) and starts the remote
    // checks on their first use.
    static engine::RefPtr<MenuScene> create(AppServices& services);
    // An engine scene holding only the update screen.
    static engine::RefPtr<engine::Scene> sceneUpdateGame(AppServices& services);
    static engine::RefPtr<MenuScene> createsceneUpdate(AppServices& services);

    void initScene();
    void initSceneUpdate();

    void callbackStartGame();
    void callbackResumeGame();
    void callbackSoundGame();
    void callbackMusicGame();
    void callbackHighScore();
    void callbackRateGame();
    void callbackSettings();
    // Forgets the saved game and opens the stage-1 card.
    void createNewGame();

    // Sends the rating request when enough lives were lost and rating is still on; true when sent.
    bool handleRequestRateGame();
    // The rating answer from the bridge; removes the rating group whatever it says.
    void callBackRequestGame(engine::Node* node, const engine::Value& value);
    // One-shot timer: asks for the banner.
    void showAdBanner(float dt);

    void onEnter() override;
    void onExit() override;
    // The back key opens the exit confirmation, or closes it once it has opened.
    void onKeyReleased(engine::KeyCode code) override;

    bool getIsUpdateScene() const { return isUpdateScene; }

    engine::RefPtr<engine::KeyListener> keyboardListener;
    int buttonPriority = -2000;
    bool isUpdateScene = false;
    MButton* soundButton = nullptr;
    MButton* musicButton = nullptr;

  protected:
    explicit MenuScene(AppServices& services) : services(services) {}

    AppServices& services;

  private:
    void initMenuBackGround();
    void initMenuButtons();
    void showSwitchStates();
    void addPopup(int kind);
};
