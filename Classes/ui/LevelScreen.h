#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

// How the menus and the cards reach the level screen without knowing the game scene: the application
// installs both operations at start.
struct LevelScreen {
    // An engine scene running the stored level.
    static std::function<engine::RefPtr<engine::Scene>()> open;
    // Forgets the level that was playing (its scene may still be fading out).
    static std::function<void()> close;
    // Brings a level in play to its pause menu (the player left the game for a while); nothing otherwise.
    static std::function<void()> pause;
    // An engine scene running the menu's demo.
    static std::function<engine::RefPtr<engine::Scene>()> openDemo;

    // A new level scene, or null when none is installed.
    static engine::RefPtr<engine::Scene> openLevel() { return open ? open() : nullptr; }
    static engine::RefPtr<engine::Scene> openDemoLevel() { return openDemo ? openDemo() : nullptr; }
    static void closeLevel() {
        if (close) close();
    }
    static void pauseLevel() {
        if (pause) pause();
    }
};
