#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bombs/BlastHost.h"
#include "bombs/BlastOutcomes.h"
#include "bombs/BlastResolver.h"
#include "bombs/BombPools.h"
#include "bombs/PowerUps.h"
#include "controls/PlayerCommands.h"
#include "enemies/LevelEnemies.h"
#include "engine/actions/Actions.h"
#include "engine/core/Value.h"
#include "engine/input/EventListener.h"
#include "engine/math/Rect.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/GameProgress.h"
#include "model/GameTypes.h"
#include "model/LevelFile.h"
#include "model/LevelState.h"
#include "player/PlayerMovement.h"
#include "ui/AppServices.h"

class BaseEnemy;
class Bomb;
class FourDirButton;
class Joystick;
class MButton;
class KeyHintsPanel;
class PlayFeedback;
class SoundCues;
class Titles;
class TorvekManPlayer;

// The level being played: builds the board, the player, the enemies, the bombs, the controls and the
// head-up display, runs the game's per-frame step, and decides how the level ends. Every level and every
// retry gets a new one, made with the app's services; the one being played is services.levelScreen.running.
//
// The subsystems hold their own logic and are owned here: the player's movement (movement), bombs and blasts
// (blasts, bombPools), the power-up (powerUps) and the enemies (levelEnemies); callers use them directly.
// The scene implements only what they report to: the controls get its PlayerCommands, the bombs its
// BlastHost, the blasts and the power-up its BlastOutcomes. The scene's own files: GameScene.cpp (life cycle,
// frame step, controls, labels, sound), GameSceneBoard.cpp (level layout), GameScenePause.cpp (pause and back
// key), GameSceneOutcomes.cpp (completion, death, cards), GameSceneReward.cpp (ad gate and out-of-lives
// offer).
class GameScene : public engine::Layer, public PlayerCommands, public BlastHost, public BlastOutcomes {
  public:
    // ---- life cycle (GameScene.cpp) ----
    static engine::RefPtr<GameScene> createGameScene(AppServices& services);
    // The engine scene that shows a level, built from the stored progress and the level file; the level
    // becomes the one being played.
    static engine::RefPtr<engine::Scene> createScene(AppServices& services);
    // This is the level being played (not one fading out or left for a card).
    bool isRunningLevel() const { return services.levelScreen.running == this; }

    // How a level played without a record ends: the menu's demo and the difficulty report play such levels.
    enum class UnrecordedEnd { playing, cleared, died, timeout };
    // The engine scene of a level that starts from `start` with the random seed `seed` and leaves nothing
    // behind: no save, no best score, no play counted towards the rating prompt, no stored control method,
    // no ad request and no card after it. It stops where it ends (`unrecordedEnd`), the countdown's end
    // included. The level becomes the one being played.
    static engine::RefPtr<engine::Scene> createUnrecordedScene(AppServices& services,
                                                               const GameProgress& start, uint32_t seed);

    ~GameScene() override;
    void initScene();
    void initUnrecordedScene(const GameProgress& start, uint32_t seed);
    // The steps of initScene after the progress and the seed are known.
    void initLevel();
    void initMainGameBg();
    void initMainGameButton();
    void initTorvekManPlayer();
    void initCameraFollow();
    void initLabelGame();
    void scheduleTimerGame(float dt);

    void onEnter() override;
    void onExit() override;
    // The per-frame step.
    void update(float dt) override;

    // ---- PlayerCommands: the controls steer the player and lay, detonate and pause ----
    void receiveJoystickCommand(float angle, bool force) override;
    void pausePlayerMove() override;
    void putBombCommand() override;
    void explodeCommand() override;
    // The pause button and the back key: opens the pause menu, or closes the open popup once it has shown
    // (GameScenePause.cpp).
    void pauseCommand() override;
    bool isStopped() const override { return level.isPauseGame; }
    bool canDetonate() const override;

    // ---- BlastHost: a bomb of this level reports here, and the scene hands over to its blasts ----
    void explodingCommand(Bomb* bomb) override;
    void handleBombExploding(Bomb* bomb) override;
    void handleBombExploded(Bomb* bomb) override;

    // ---- BlastOutcomes: what blasts and the power-up bring about beyond the board ----
    // Ignored while the level stands still. Stops the level, takes a life and the wall-through, bomb-through,
    // remote and non-exploding powers, then replays the level or, out of lives, offers one back
    // (GameSceneOutcomes.cpp).
    void handlePlayerDie() override;
    void updateScore(int points) override;
    // A blast reached the door: the door wave follows in 0.5 s; a wave already pending stays the one wave.
    void scheduleDoorWave() override;
    void showDetonateButton() override;
    void updatePlayerSpeed() override;
    void powerUpTaken(int kind, const engine::Vec2& where) override;

    // Shows the control method's pad or joystick and stores the choice (an unrecorded level stores nothing).
    void setControlMethod(int method);
    void showControlMethod(int method);

    void playMoveSound();
    void stopMoveSound();

    void updateTimeLabel();
    void updateScoreLabel();
    void updateLivesLabel();

    // Adds a node to the scrolling board layer.
    void addElement(engine::Node* node);

    // ---- level file and board layout (GameSceneBoard.cpp) ----
    void loadGame();
    void initGameLevel();
    void initTilteLayout(int count);
    void initRockLayout();
    void initBrickLayout(int count);
    void initDoor();

    // ---- the frame step's own tests ----
    // Enemy contact: touching any enemy kills the player.
    void checkPlayerCollideEnemy(float dt);
    // The door wave scheduled by scheduleDoorWave.
    void releaseDoorWave(float dt);
    // Makes the warning sounds' marks when the player has them on.
    void initSoundCues();

    // ---- pause and back key (GameScenePause.cpp) ----
    // Stops the level (its schedule, effects, enemies and bombs) under the pause menu; ignored while stopped.
    void handlePauseGame();
    // Resumes what handlePauseGame stopped; a bomb that was due to burst during the pause bursts now.
    void handleUnpauseGame();
    // The back key (also the gamepad's Back, and B while the pause menu is open) works the pause menu.
    void onKeyReleased(engine::KeyCode code) override;

    // ---- outcomes (GameSceneOutcomes.cpp) ----
    // Completes the level when the door shows, no enemy is left and the player stands on the door.
    void checkLevelComplete();
    // Below the last level: saves the next level with a life more and heads for the next-level card (through
    // the ad gate); on the last level: adds the spare-life bonus and shows the win card after a delay.
    void handleCompleteLevel();
    // An unrecorded level stops where it ends, with the sound of that end and nothing stored.
    void endUnrecorded(UnrecordedEnd end);
    // Clears the saved-game flag and shows the game-over card.
    void activeGameOver();
    // Raises the stored best score and best level to the current ones where they are higher.
    void saveHighScore();
    // Counts a play towards the rating prompt, unless the prompt was turned off for good.
    void handleCountPlayGame();
    // Each replaces the running scene with its card, through a fade.
    void moveNextLevel();
    void gameOver();
    void winGame();

    // ---- full-screen ad gate and out-of-lives offer (GameSceneReward.cpp) ----
    void showAdAndReplay();
    void showAdFullScreen();
    void isCanShowAdFullScreen(engine::Node* node, const engine::Value& value);
    void adFullCloseHandle(engine::Node* node, const engine::Value& value);
    void handleAdFullScreenIsCanShow();
    void initLifeRewardRequest();
    void showRewardVideos();
    void getRewardFromAd(engine::Node* node, const engine::Value& value);
    // Waits `delay`, then moveNextLevel; only the first call on a game scene does this.
    void leaveForNextLevel(float delay);

    // ---- state ----
    // What the app owns and lends the level: the session, the native requests, the remote check.
    AppServices& services;
    // The board and what is on it, shared by the subsystems below.
    LevelState level;
    // The player's progress (saved with the game).
    GameProgress progress;
    // What the level file asks for.
    LevelFile levelFile;
    PlayerMovement movement{level, progress};
    BlastResolver blasts{level, progress, *this};
    PowerUps powerUps{level, progress, *this};
    LevelEnemies levelEnemies{level};
    engine::RefPtr<BombPools> bombPools;

    // ---- the scene's own fields ----
    bool isUnrecorded = false;
    UnrecordedEnd unrecordedEnd = UnrecordedEnd::playing;
    bool isWaitingAdClose = false;
    bool isGoNextLevel = false;
    // The stage card is on its way (the ad gate opened or the reward came).
    bool isNextLevelComing = false;
    engine::RefPtr<engine::KeyListener> keyboardListener;
    engine::RefPtr<engine::Follow> cameraFollow;
    MButton* pauseButton = nullptr;
    MButton* bombButton = nullptr;
    MButton* bombControlButton = nullptr;
    Joystick* joystick = nullptr;
    FourDirButton* fourDirButton = nullptr;
    int32_t controlMethod = 0;
    int32_t timeGame = 200;
    uint32_t moveSoundId = 0xFFFFFFFFu;
    bool isMoveSoundStopped = false;
    engine::Label* timeLabel = nullptr;
    engine::Label* livesLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    // Power-up names, "Stage clear" and the first level's controls line.
    PlayFeedback* playFeedback = nullptr;
    // The marks of the warning sounds; only while the player has them on.
    SoundCues* soundCues = nullptr;
    // The keys beside the pause menu.
    KeyHintsPanel* keyHints = nullptr;

  protected:
    explicit GameScene(AppServices& services);
};
