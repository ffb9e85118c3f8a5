#pragma once

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The kinds of interstitial card.
enum typePopupScene { popupNextLevel = 0, popupGameOver = 1, popupWinGame = 2 };

// A full-screen card between stretches of play: the stage number before a level (re)starts, the game-over
// card and the congratulations card. It shows its content, waits, and moves on by itself; a key or a click
// on the stage or game-over card moves on at once (the back key does not).
class AppServices;

class PopupScene : public engine::Layer {
  public:
    // An engine scene holding only the card of this kind.
    static engine::RefPtr<engine::Scene> scene(int kind, AppServices& services);
    // Null when the layer cannot be made.
    static engine::RefPtr<PopupScene> create(int kind, AppServices& services);

    // The full-screen background.
    void initScene();
    // The stored level beside the stage picture; a fresh level follows after 2.5 s.
    void initPopupNextLevel();
    // The game-over picture; the menu follows after 4.5 s.
    void initPopupGameOver();
    // The congratulations picture, which stays.
    void initPopupWinGame();
    // Runs when the card's time is up.
    void finishedActionPopup();
    // Ends the wait of the stage or game-over card now (a key or a click); the win card stays.
    void skipWait();

    void onEnter() override;
    void onExit() override;

    int getTypePopup() const { return typePopup; }

    int typePopup = popupNextLevel;
    float timeDelay = 2.5f;

  protected:
    explicit PopupScene(AppServices& services) : services(services) {}

    AppServices& services;

  private:
    void showFittedImage(const char* file);
    engine::RefPtr<engine::TouchOneByOneListener> touchListener;
    engine::RefPtr<engine::KeyListener> keyListener;
    void finishAfter(float seconds);
};
