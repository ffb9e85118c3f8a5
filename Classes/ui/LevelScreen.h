#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// How the menus and the cards reach the level screen without knowing the game scene: the application
// installs both operations when it starts.
struct LevelScreen {
    // An engine scene running the stored level.
    std::function<engine::RefPtr<engine::Scene>()> open;
    // Forgets the level that was playing (its scene may still be fading out).
    std::function<void()> close;
    // An engine scene running the menu's demo.
    std::function<engine::RefPtr<engine::Scene>()> openDemo;
    // The level now being played, null when none is: a level that is no longer this one (its scene fading
    // out, or left for a card) hears nothing more from its bombs.
    engine::Node* running = nullptr;

    // A new level scene, or null when none is installed.
    engine::RefPtr<engine::Scene> openLevel() const { return open ? open() : nullptr; }
    engine::RefPtr<engine::Scene> openDemoLevel() const { return openDemo ? openDemo() : nullptr; }
    void closeLevel() const {
        if (close) close();
    }
};
