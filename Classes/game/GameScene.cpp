/*
 * Builds one playable level as a node and drives it frame by frame. The static creators register
 * the level in services.levelScreen.running, set it up from the saved progress or from a given
 * one, and schedule its updates. initLevel() then fills the `level` state and adds the controls,
 * the player and the labels in a fixed order. From there update() steps the game, while controls
 * and bombs call back through short forwarding methods. An unrecorded level shares this path but
 * stores no control setting, leaves the ads alone and ends when its time runs out.
 */
#include "game/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/ControlsFader.h"
#include "controls/FourDirButton.h"
#include "controls/Joystick.h"
#include "controls/KeyboardControl.h"
#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/bridge/Bridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "model/GameRandom.h"
#include "model/GameSession.h"
#include "model/GameUtility.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "player/TorvekManPlayer.h"
#include "services/BridgeMessages.h"
#include "services/CallBackNativeAd.h"
#include "ui/KeyHints.h"
#include "ui/KeyHintsPanel.h"
#include "ui/PlayFeedback.h"
#include "ui/SoundCues.h"

namespace {

constexpr int kKeyListenerPriority = -20;
constexpr float kDoorWaveDelay = 0.5f;
// Lower values are served first, as with the demo's -5000, so the buttons come before the
// direction pad.
constexpr int kButtonPriority = -1000;
constexpr int kPadPriority = -999;
constexpr float kControlsZ = 10;
constexpr float kBackgroundZ = -2;
constexpr float kPlayerZ = 4;
// Shared by the joystick and the direction pad, since showControlMethod() shows one of them in
// place of the other.
const engine::Vec2 kControlHome(105, 110);
constexpr float kPadWidth = 191;
constexpr float kIconHeight = 24;
constexpr float kLabelHeight = 38;

// Scales a node separately in x and y so that its content fills `width` x `height` points.
void stretchTo(engine::Node* node, float width, float height) {
    const engine::Size content = node->getContentSize();
    // An empty side keeps its scale, which avoids a division by zero. A picture 400 points wide
    // stretched to 800 gets an x scale of 2, whatever happens in y.
    if (content.width > 0) node->setScaleX(width / content.width);
    if (content.height > 0) node->setScaleY(height / content.height);
}

void scaleToHeight(engine::Node* node, float height) {
    const float h = node->getContentSize().height;
    if (h > 0) node->setScale(height / h);
}

void setNumberText(engine::Label* label, int value) {
    // A label is null when its font could not be loaded; the game then runs without that number.
    if (!label) return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the closing zero, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    label->setString(text);
}

}  // namespace

GameScene::GameScene(AppServices& services) : services(services) {
    // Room set aside up front, not a limit: one call of initSpecifiedEnemy() may add up to 64
    // enemies.
    level.enemies.reserve(32);
    blasts.activeBombs.reserve(16);
    blasts.explodingBombs.reserve(16);
}

GameScene::~GameScene() {
    // A newer level may already be the one being played; only this level's own entry is cleared.
    if (isRunningLevel()) {
        services.levelScreen.running = nullptr;
        services.session.isPlayGame = false;
    }
}

engine::RefPtr<GameScene> GameScene::createGameScene(AppServices& services) {
    return engine::RefPtr<GameScene>(new GameScene(services));
}

engine::RefPtr<engine::Scene> GameScene::createScene(AppServices& services) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<GameScene> game = createGameScene(services);
    // `running` is a plain pointer and owns nothing; the local RefPtr keeps the level alive until
    // the scene takes it as a child.
    services.levelScreen.running = game.get();
    game->initScene();
    scene->addChild(game.get());
    game->scheduleUpdate();
    services.session.isPlayGame = true;
    return scene;
}

engine::RefPtr<engine::Scene> GameScene::createUnrecordedScene(AppServices& services,
                                                               const GameProgress& start, uint32_t seed) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<GameScene> game = createGameScene(services);
    services.levelScreen.running = game.get();
    game->initUnrecordedScene(start, seed);
    scene->addChild(game.get());
    game->scheduleUpdate();
    services.session.isPlayGame = true;
    return scene;
}

void GameScene::initScene() {
    services.session.isGameOver = false;
    // A recorded level continues from the stored progress, or from fresh values when nothing is
    // stored. Either way `progress` is filled before initLevel() reads it.
    if (SavedGame::exists()) {
        SavedGame::load(progress);
    } else {
        SavedGame::reset(progress);
    }
    GameRandom::seed(engine::Engine::get().randomSeed());
    initLevel();
}

void GameScene::initUnrecordedScene(const GameProgress& start, uint32_t seed) {
    // Must be set before initLevel(), which reads it by way of setControlMethod() and again before
    // the ad calls.
    isUnrecorded = true;
    progress = start;
    // Seeding before the level is built makes every GameRandom draw from here on, enemy spawn
    // points included, follow from the given seed.
    GameRandom::seed(seed);
    initLevel();
}

void GameScene::initLevel() {
    engine::Engine& eng = engine::Engine::get();

    engine::RefPtr<engine::Node> layer = engine::Node::create();
    layer->setPosition(0, 0);
    addChild(layer.get());
    // A plain pointer, valid because the layer has just become a child of this node. What belongs
    // to the board goes on this layer and moves with the camera; the controls and labels are
    // children of the scene node and stay in place.
    level.boardLayer = layer.get();

    // Every level gets its own utility, even while an earlier level's scene is still fading out.
    level.gameUtility = GameUtility::create();
    bombPools = BombPools::create(*level.gameUtility, level.boardLayer, this);
    level.bombPools = bombPools.get();

    // The order of these steps matters: the grass and the player need the board layer, the
    // player's position needs gameUtility, the camera needs the player, and the labels show values
    // that must already be loaded.
    initMainGameBg();
    initMainGameButton();
    initTorvekManPlayer();
    initCameraFollow();
    loadGame();
    initGameLevel();
    initLabelGame();
    // All three must hold, so level 1 entered with points or with another number of lives does not
    // count as a new game.
    const bool newGameStart = progress.gameLevel == 1 && progress.gameScore == 0 && progress.countLife == 2;
    engine::RefPtr<PlayFeedback> feedback = PlayFeedback::create(
        level.playerUtility ? levelFile.levelUtilityType : -1, newGameStart, KeyHints::inUse());
    addChild(feedback.get());
    playFeedback = feedback.get();
    initSoundCues();
    engine::RefPtr<KeyHintsPanel> hints = KeyHintsPanel::create();
    addChild(hints.get());
    keyHints = hints.get();

    eng.audio().playBackgroundMusic("stage-main-theme.wav", true);
    // A demo keeps the music but neither loads a full-screen ad nor hides the banner.
    if (isUnrecorded) return;
    services.nativeAd().loadAdFullScreen();
    services.nativeAd().hideAdBanner();
}

void GameScene::initMainGameBg() {
    if (engine::RefPtr<engine::Sprite> bg = engine::Sprite::create("Images/mainBg.jpg")) {
        bg->setAnchorPoint(engine::Vec2(0, 0));
        bg->setPosition(0, 0);
        stretchTo(bg.get(), 800, 480);
        bg->setGlobalZOrder(kBackgroundZ);
        addChild(bg.get());
    }
    if (engine::RefPtr<engine::Sprite> grass = engine::Sprite::create("Images/grassBg.jpg")) {
        grass->setAnchorPoint(engine::Vec2(0, 0));
        grass->setPosition(0, 0);
        stretchTo(grass.get(), kCellSize * kBoardColumns, kCellSize * kBoardRows);
        level.boardLayer->addChild(grass.get());
    }
}

void GameScene::initMainGameButton() {
    engine::RefPtr<MButton> pause = MButton::createButtonWithFrameName(
        "pause_button.png", "pause_button.png", [this](engine::Ref*) { pauseCommand(); }, 1.0f, 1.1f,
        kButtonPriority);
    pause->setPosition(770, 460);
    pause->setButtonGlobalZOder(kControlsZ);
    addChild(pause.get());
    pauseButton = pause.get();

    engine::RefPtr<MButton> bomb = MButton::createButtonWithFrameName(
        "bomb_button.png", "bomb_button.png", [this](engine::Ref*) { putBombCommand(); }, 0.75f, 0.85f,
        kButtonPriority);
    bomb->setPosition(720, 85);
    bomb->setOpacity(200);
    bomb->setButtonGlobalZOder(kControlsZ);
    addChild(bomb.get());
    bombButton = bomb.get();

    engine::RefPtr<MButton> detonate = MButton::createButtonWithFrameName(
        "bomb_control.png", "bomb_control.png", [this](engine::Ref*) { explodeCommand(); }, 0.6f, 0.7f,
        kButtonPriority);
    detonate->setPosition(720, 200);
    detonate->setOpacity(180);
    detonate->setButtonGlobalZOder(kControlsZ);
    detonate->setVisible(progress.isControlBomb);
    addChild(detonate.get());
    bombControlButton = detonate.get();

    engine::RefPtr<Joystick> stick = Joystick::create(this);
    stick->setJoystick(kControlHome);
    addChild(stick.get(), 10);
    stick->setJoystickGlobalZOder(kControlsZ);
    joystick = stick.get();

    engine::RefPtr<FourDirButton> pad = FourDirButton::create(1.0f, kPadPriority, this);
    const float padWidth = pad->getOriginalSize().width;
    // Scales the pad to 191 points across: a picture 382 points wide gets 191 / 382 = 0.5.
    if (padWidth > 0) pad->setBtnScale(kPadWidth / padWidth);
    pad->setPosition(kControlHome);
    pad->setBtnOpacity(200);
    pad->setButtonGlobalZOder(kControlsZ);
    addChild(pad.get());
    fourDirButton = pad.get();

    // Desktop keyboard and gamepad steering, through the same commands as the on-screen controls.
    addChild(KeyboardControl::create(this).get());
    addChild(ControlsFader::create({pad.get(), stick.get(), bomb.get(), detonate.get()}).get());

    controlMethod = engine::Engine::get().settings().getIntegerForKey(storedKey::kControlMethod);
    // Runs after both the pad and the joystick exist, because showControlMethod() does nothing
    // until it has the two of them.
    setControlMethod(controlMethod);
    bombControlButton->setVisible(progress.isControlBomb);
}

void GameScene::setControlMethod(int method) {
    controlMethod = method;
    // In an unrecorded level the choice changes the screen only; the player's stored setting stays
    // as it was.
    if (!isUnrecorded) {
        engine::Settings& store = engine::Engine::get().settings();
        store.setIntegerForKey(storedKey::kControlMethod, method);
        store.flush();
    }
    showControlMethod(method);
}

void GameScene::showControlMethod(int method) {
    if (!joystick || !fourDirButton) return;
    // 0 selects the direction pad and 1 the joystick; with another value both stay as they are.
    // The pad is also moved to the parking point when hidden and has to be brought home when
    // shown.
    if (method == 0) {
        joystick->setVisible(false);
        joystick->setEnabled(false);
        fourDirButton->setVisible(true);
        fourDirButton->setPosition(kControlHome);
        fourDirButton->setEnabled(true);
    } else if (method == 1) {
        joystick->setVisible(true);
        joystick->setEnabled(true);
        fourDirButton->setVisible(false);
        fourDirButton->setPosition(kParkedCoord, kParkedCoord);
        fourDirButton->setEnabled(false);
    }
}

void GameScene::initTorvekManPlayer() {
    engine::RefPtr<TorvekManPlayer> made = TorvekManPlayer::create();
    // Without a player level.player stays null, which the camera, the walking sound and the
    // contact check each test for.
    if (!made) return;
    // Cell (1, 1) is also the cell from which LevelEnemies measures its smallest spawn distance;
    // the two must change together.
    made->setPosition(level.gameUtility->getCellCentre(1, 1));
    level.boardLayer->addChild(made.get());
    made->setGlobalZOrder(kPlayerZ);
    level.player = made.get();
    updatePlayerSpeed();
}

void GameScene::initCameraFollow() {
    if (!level.player) return;
    // The bounds run from x = -180 to -180 + 1210 = 1030 and are 480 high, the same height as the
    // background, so the room to scroll is sideways.
    cameraFollow = engine::Follow::create(level.player, engine::Rect(-180, 0, 1210, 480));
    level.boardLayer->runAction(cameraFollow);
}

void GameScene::initLabelGame() {
    // Each number starts 8 points right of its icon: with an icon 24 points wide centred at 100,
    // the half is 12, the icon ends at 112 and the label begins at 120. A missing icon leaves the
    // half at 0.
    float timeIconHalf = 0;
    if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName("time.png")) {
        scaleToHeight(icon.get(), kIconHeight);
        icon->setPosition(100, 460);
        addChild(icon.get());
        timeIconHalf = icon->getBoundingBox().size.width / 2;
    }
    float livesIconHalf = 0;
    if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName("lives.png")) {
        scaleToHeight(icon.get(), kIconHeight);
        icon->setPosition(635, 460);
        addChild(icon.get());
        livesIconHalf = icon->getBoundingBox().size.width / 2;
    }

    auto makeLabel = [this](const engine::Vec2& anchor, const engine::Vec2& at) -> engine::Label* {
        engine::RefPtr<engine::Label> label = engine::Label::createWithBMFont("fonts/font_number.fnt", "0");
        if (!label) return nullptr;
        // The scale is taken once, from the text "0", and stays the same when the number changes.
        // Time and lives are anchored at their left edge and grow to the right; the score is
        // anchored in the middle.
        scaleToHeight(label.get(), kLabelHeight);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        addChild(label.get());
        return label.get();
    };
    timeLabel = makeLabel(engine::Vec2(0, 0.5f), engine::Vec2(108 + timeIconHalf, 452));
    livesLabel = makeLabel(engine::Vec2(0, 0.5f), engine::Vec2(643 + livesIconHalf, 452));
    scoreLabel = makeLabel(engine::Vec2(0.5f, 0.5f), engine::Vec2(400, 452));

    updateTimeLabel();
    updateScoreLabel();
    updateLivesLabel();
    schedule(&GameScene::scheduleTimerGame, 1.0f);
}

void GameScene::scheduleTimerGame(float) {
    // A tick during a pause takes no time off, so the countdown stands still with the game.
    if (level.isPauseGame) return;
    // The end comes on the tick that finds 0, one second after 0 is shown: from 3 the ticks show
    // 2, 1 and 0, and the fourth ends the countdown. A demo is over at that point, while a
    // recorded level goes on with the time-out wave.
    if (timeGame < 1 && isUnrecorded) {
        endUnrecorded(UnrecordedEnd::timeout);
        unschedule(&GameScene::scheduleTimerGame);
    } else if (timeGame < 1) {
        levelEnemies.handleTimeOver();
        // Stopping the timer here is what keeps the wave to a single one.
        unschedule(&GameScene::scheduleTimerGame);
    } else {
        timeGame -= 1;
        updateTimeLabel();
    }
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
    // The layer's own key listener is left off: keyboardListener already forwards every key-up, and one
    // release must be handled once.
    keyboardListener = engine::KeyListener::create();
    keyboardListener->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().addEventListenerWithFixedPriority(keyboardListener.get(),
                                                                      kKeyListenerPriority);
    }
    engine::Bridge& bridge = engine::Engine::get().bridge();
    // The three callbacks capture `this`; onExit() removes their whole group, so they do not stay
    // registered after the level has left the stage.
    bridge.registerCallback(
        bridgeGroup::kAdGroup, bridgeCallback::kIsCanShowAdFullScreen,
        [this](engine::Node* node, const engine::Value& value) { isCanShowAdFullScreen(node, value); }, this);
    bridge.registerCallback(
        bridgeGroup::kAdGroup, bridgeCallback::kAdFullCloseHandle,
        [this](engine::Node* node, const engine::Value& value) { adFullCloseHandle(node, value); }, this);
    bridge.registerCallback(
        bridgeGroup::kAdGroup, bridgeCallback::kGetRewardFromAd,
        [this](engine::Node* node, const engine::Value& value) { getRewardFromAd(node, value); }, this);
}

void GameScene::onExit() {
    // The scene may be left while no engine is installed; then there is no bridge or audio to
    // reach.
    if (engine::Engine::isInstalled()) {
        engine::Engine::get().bridge().removeGroup(bridgeGroup::kAdGroup);
        stopMoveSound();  // the walking loop ends with the level, however the level is left
    }
    if (keyboardListener) {
        if (engine::Stage* stage = engine::Stage::current()) {
            stage->getEventDispatcher().removeEventListener(keyboardListener.get());
        }
        keyboardListener = nullptr;
    }
    engine::Layer::onExit();
}

void GameScene::update(float dt) {
    // A pause skips the whole step, so player, enemies, blasts and contact checks all stop
    // together.
    if (level.isPauseGame) return;
    movement.moveTorvekManPlayer(dt);
    playMoveSound();
    // Enemies step after the player, so chasers aim at where the player is in this frame. Contact
    // is checked further down, once both have moved and the blasts are handled.
    levelEnemies.enemyMove(dt, level.board, level.player);
    powerUps.eatUtility();
    blasts.checkExplodeObject(dt);
    checkPlayerCollideEnemy(dt);
    checkLevelComplete();
}

void GameScene::checkPlayerCollideEnemy(float) {
    if (level.player && levelEnemies.touchesPlayer(level.player->getSmallTorvekPlayerRect()))
        handlePlayerDie();
}

void GameScene::receiveJoystickCommand(float angle, bool force) {
    movement.receiveJoystickCommand(angle, force);
}

void GameScene::pausePlayerMove() {
    movement.pausePlayerMove();
}

void GameScene::putBombCommand() {
    blasts.putBombCommand();
}

void GameScene::explodeCommand() {
    blasts.explodeCommand();
}

// A bomb of a level that is no longer the running one reports to nobody.
void GameScene::explodingCommand(Bomb* bomb) {
    if (isRunningLevel()) blasts.explodingCommand(bomb);
}

void GameScene::handleBombExploding(Bomb* bomb) {
    if (isRunningLevel()) blasts.handleBombExploding(bomb);
}

void GameScene::handleBombExploded(Bomb* bomb) {
    if (isRunningLevel()) blasts.handleBombExploded(bomb);
}

void GameScene::scheduleDoorWave() {
    // A wave already pending stays the one wave, neither doubled nor postponed: blasts of one chain bring
    // three enemies.
    if (!isScheduled(&GameScene::releaseDoorWave)) scheduleOnce(&GameScene::releaseDoorWave, kDoorWaveDelay);
}

void GameScene::releaseDoorWave(float dt) {
    levelEnemies.explodeDoorResult(dt);
    // The door is tested again because half a second has passed since the wave was scheduled;
    // explodeDoorResult() makes the same test for itself.
    if (soundCues && level.door) soundCues->showDoorWave(level.door->getPosition());
}

void GameScene::initSoundCues() {
    // With cues disabled `soundCues` stays null, and the places that use it check for that.
    if (!SoundCues::enabled()) return;
    // Left of the clock, clear of the controls line beside the countdown.
    engine::RefPtr<SoundCues> cues = SoundCues::create(level.boardLayer, engine::Vec2(76, 460));
    addChild(cues.get());
    soundCues = cues.get();
    if (bombPools) bombPools->enableSoundCues();
    // The labels were filled before the cues existed, so updateTimeLabel() could not pass the
    // starting time on; it is handed over here.
    soundCues->showTimeLeft(timeGame);
}

void GameScene::showDetonateButton() {
    if (bombControlButton) bombControlButton->setVisible(true);
}

void GameScene::updatePlayerSpeed() {
    movement.updatePlayerSpeed();
}

// The button's visibility is itself the record of whether bombs can be set off by hand: it starts
// from progress.isControlBomb and showDetonateButton() turns it on. Hiding the button for another
// reason would change this answer too.
bool GameScene::canDetonate() const {
    return bombControlButton && bombControlButton->isVisible();
}

void GameScene::playMoveSound() {
    const bool walking = level.player && level.player->getPlayerRunningStatus();
    if (!walking && !isMoveSoundStopped) stopMoveSound();  // once, not on every frame the level.player stands
    // isMoveSoundStopped lets the loop start only on the change from standing to walking; without
    // it each frame of a walk would start one more endless loop. The id is kept because
    // stopMoveSound() needs it to end this loop.
    if (walking && isMoveSoundStopped) {
        moveSoundId = engine::Engine::get().audio().playEffect("left-right.wav", true, 1.0f, 0.0f, 1.0f);
        isMoveSoundStopped = false;
    }
}

void GameScene::stopMoveSound() {
    engine::Engine::get().audio().stopEffect(moveSoundId);
    isMoveSoundStopped = true;
}

void GameScene::updateTimeLabel() {
    setNumberText(timeLabel, timeGame);
    if (soundCues) soundCues->showTimeLeft(timeGame);
}

void GameScene::updateScoreLabel() {
    setNumberText(scoreLabel, progress.gameScore);
}

void GameScene::updateLivesLabel() {
    setNumberText(livesLabel, progress.countLife);
}

void GameScene::updateScore(int points) {
    // A score read from a damaged save can sit at the top of the range; it stays there instead of wrapping.
    const int64_t sum = static_cast<int64_t>(progress.gameScore) + points;
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2147483600 + 100
    // would be 2147483700 and is held at 2147483647. Negative points are held at the lower end in
    // the same way.
    progress.gameScore = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    updateScoreLabel();
}

void GameScene::addElement(engine::Node* node) {
    // The node goes on the board layer, so it scrolls with the board; without a layer or a node
    // nothing happens.
    if (level.boardLayer && node) level.boardLayer->addChild(node);
}
