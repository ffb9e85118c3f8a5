#include "game/TorvekApp.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/DemoLevel.h"
#include "game/GameScene.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "model/Texts.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/AudioSwitches.h"
#include "ui/LevelScreen.h"
#include "ui/MenuScene.h"
#include "ui/NoticeBanner.h"

namespace {

// TitleScene lays itself out in the same 800 x 480, so a change made here alone would put its
// picture and label off centre.
constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;
constexpr double kFrameInterval = 1.0 / 60.0;

constexpr const char* kSheets[] = {"MainGame.plist", "BombExplossion.plist",    "GameMenu.plist",
                                   "GameFont.plist", "FourButtonControl.plist", "newBtn.plist",
                                   "Captions.plist"};
constexpr const char* kPreloadedEffects[] = {"boom.wav", "dying.wav", "left-right.wav", "put-bomb.wav"};
// The menu's background, decoded while the sheets are.
constexpr const char* kMenuBackground = "MenuBackGround.jpg";

// The language the player chose on the settings screen, else the system's.
texts::Language chosenLanguage(engine::Settings& settings) {
    const int chosen = settings.getIntegerForKey(storedKey::kLanguage, 0);
    if (chosen >= 1 && chosen <= texts::kLanguageCount) return static_cast<texts::Language>(chosen - 1);
    if (chosen != 0) {
        std::fprintf(stderr,
                     "torvek: the stored language %d is not one the game has; it follows the system\n",
                     chosen);
        settings.setIntegerForKey(storedKey::kLanguage, 0);
    }
    return texts::systemLanguage();
}

}  // namespace

TorvekApp::TorvekApp(SceneFactory firstScene) : firstScene_(std::move(firstScene)) {
    opensOnMenu_ = !firstScene_;
    if (!firstScene_) firstScene_ = defaultFirstScene();
    // The menus and the cards open and leave levels through these.
    services_.levelScreen.open = [this] { return GameScene::createScene(services_); };
    services_.levelScreen.openDemo = [this] { return DemoLevel::scene(services_, demoTurn_++); };
    services_.levelScreen.close = [this] {
        services_.levelScreen.running = nullptr;
        services_.session.isPlayGame = false;
    };
    // A remote new-version switch shows the update screen.
    services_.updateScreen = [this] { return MenuScene::sceneUpdateGame(services_); };
}

TorvekApp::SceneFactory TorvekApp::defaultFirstScene() {
    return [](TorvekApp& app) { return MenuScene::scene(app.services()); };
}

TorvekApp::SceneFactory TorvekApp::levelFirstScene() {
    return [](TorvekApp& app) { return GameScene::createScene(app.services()); };
}

GameScene* TorvekApp::runningLevel() const {
    return static_cast<GameScene*>(services_.levelScreen.running);
}

TorvekApp::ContextAttributes TorvekApp::contextAttributes() const {
    return ContextAttributes{};
}

bool TorvekApp::launch() {
    if (launched_) return true;
    launched_ = true;
    engine::Engine& e = engine::Engine::get();
    e.settings().setKnownKeys({std::begin(storedKey::kAll), std::end(storedKey::kAll)});
    // The platform has made the view already; the design area is stretched to it in both axes.
    e.renderer().setDesignSize(engine::Size(kDesignWidth, kDesignHeight));
    if (opensOnMenu_) e.textures().startLoading(kMenuBackground);
    e.frames().addSpriteFramesWithFiles(std::vector<std::string>(std::begin(kSheets), std::end(kSheets)));
    for (const char* effect : kPreloadedEffects) e.audio().preloadEffect(effect);
    e.stage().setAnimationInterval(kFrameInterval);
    e.stage().notices().setLook(&NoticeBanner::create);
    SavedGame::repairStore();
    texts::use(chosenLanguage(e.settings()), e.files());
    AudioSwitches::applyStored();
    engine::RefPtr<engine::Scene> scene = firstScene_(*this);
    if (scene) e.stage().runWithScene(scene.get());
    return true;
}

void TorvekApp::enterBackground() {
    engine::Engine& e = engine::Engine::get();
    // The player comes back to the pause menu and resumes by choice; pausing is refused while the player
    // dies or the level ends, as for the pause button.
    if (GameScene* level = runningLevel(); level && services_.session.isPlayGame) level->handlePauseGame();
    e.stage().stopAnimation();
    e.audio().pauseBackgroundMusic();
}

void TorvekApp::enterForeground() {
    engine::Engine& e = engine::Engine::get();
    e.stage().startAnimation();
    e.audio().resumeBackgroundMusic();
}
