#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "ui/AppServices.h"

class GameScene;

// The application object the platform creates at start: it sets up the design area, loads the sprite
// sheets, preloads the short effects, fixes the frame rate and shows the first screen; it stops and restarts
// the frame loop when the app leaves and regains the foreground. It owns what lives as long as the app does
// (the session's flags, the native requests, the remote check) and hands it to the screens it makes.
class TorvekApp {
  public:
    // The surface the platform should create.
    struct ContextAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    using SceneFactory = std::function<engine::RefPtr<engine::Scene>(TorvekApp&)>;

    // The app runs `firstScene` at launch; a null factory runs the default first screen.
    explicit TorvekApp(SceneFactory firstScene = nullptr);
    TorvekApp(const TorvekApp&) = delete;
    TorvekApp& operator=(const TorvekApp&) = delete;

    // The first screen the app opens on.
    static SceneFactory defaultFirstScene();
    // A first screen that is a level of the stored progress.
    static SceneFactory levelFirstScene();

    AppServices& services() { return services_; }
    // The level being played, null when none is.
    GameScene* runningLevel() const;

    // Called before the rendering surface is created.
    ContextAttributes contextAttributes() const;
    // The start-up sequence, on the installed engine, once; a second call does nothing. Returns true.
    bool launch();
    // Opens the pause menu over a level in play, stops the frame loop, then pauses the music; outside a
    // level the effects are left as they are.
    void enterBackground();
    // Restarts the frame loop, then resumes the music.
    void enterForeground();

  private:
    AppServices services_;
    // The next demo the menu shows.
    int demoTurn_ = 0;
    SceneFactory firstScene_;
    bool opensOnMenu_ = false;  // the default first screen, whose background loads with the sheets
    bool launched_ = false;
};
