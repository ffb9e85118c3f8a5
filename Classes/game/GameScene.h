#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bombs/BlastHost.h"
#include "bombs/BlastOutcomes.h"
#include "bombs/BlastResolver.h"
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
#include "game/GameProgress.h"
#include "game/GameTypes.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "player/PlayerMovement.h"

class BaseEnemy;
class Bomb;
class FourDirButton;
class Joystick;
class MButton;
class KeyHintsPanel;
class PlayFeedback;
class Titles;
class TorvekManPlayer;

// The level being played: builds the board, the player, the enemies, the bombs, the controls and the
// head-up display, runs the game's per-frame step, and decides how the level ends. One at a time, reached
// through getInstance().
//
// The subsystems hold their own logic and are handed what they steer or report to: the controls get the
// scene's PlayerCommands, the bombs its BlastHost, the blasts and the power-up its BlastOutcomes. The scene's
// operations of the player's movement (player/PlayerMovement), of bombs and blasts (bombs/BlastResolver), of
// the power-up (bombs/PowerUps), of the enemies (enemies/LevelEnemies) and of the saved game (SavedGame) are
// one-line forwards (GameSceneForwards.cpp). The scene's own files: GameScene.cpp (life cycle, frame step,
// controls, labels, sound), GameSceneBoard.cpp (level layout), GameScenePause.cpp (pause and back key),
// GameSceneOutcomes.cpp (completion, death, cards), GameSceneReward.cpp (ad gate and out-of-lives offer).
class GameScene : public engine::Layer, public PlayerCommands, public BlastHost, public BlastOutcomes {
  public:
    // ---- life cycle (GameScene.cpp) ----
    static GameScene* getInstance();
    static engine::RefPtr<GameScene> createGameScene();
    // The engine scene that shows a level, built from the stored progress and the level file.
    static engine::RefPtr<engine::Scene> createScene();
    static void clearInstance();
    static bool isGamePlaying();

    // How a level played without a record ends: the menu's demo and the difficulty report play such levels.
    enum class UnrecordedEnd { playing, cleared, died, timeout };
    // The engine scene of a level that starts from `start` with the random seed `seed` and leaves nothing
    // behind: no save, no best score, no play counted towards the rating prompt, no stored control method,
    // no ad request and no card after it. It stops where it ends (`unrecordedEnd`), the countdown's end
    // included.
    static engine::RefPtr<engine::Scene> createUnrecordedScene(const GameProgress& start, uint32_t seed);

    static GameScene* instance;
    // The session's flags (GameSession), under the scene's names.
    static bool& isPlayGame;
    static bool& isGameOver;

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

    // ---- commands from the controls ----
    void receiveJoystickCommand(float angle, bool force) override;
    void setPlayerDirection(float angle);
    void pausePlayerMove() override;
    bool isStopped() const override { return level.isPauseGame; }
    bool canDetonate() const override;
    // Shows the control method's pad or joystick and stores the choice (an unrecorded level stores nothing).
    void setControlMethod(int method);
    void showControlMethod(int method);

    void playMoveSound();
    void stopMoveSound();

    void updateTimeLabel();
    void updateScoreLabel();
    void updateLivesLabel();
    void updateScore(int points) override;

    // Adds a node to the scrolling board layer.
    void addElement(engine::Node* node);

    // ---- level file and board layout (GameSceneBoard.cpp) ----
    void loadGame();
    void initGameLevel();
    void initTilteLayout(int count);
    void initRockLayout();
    void initBrickLayout(int count);
    void initDoor();

    // ---- player movement and collision (player/PlayerMovement) ----
    void moveTorvekManPlayer(float dt);
    void playerMoveRight(float dt);
    void playerMoveUp(float dt);
    void playerMoveLeft(float dt);
    void playerMoveDown(float dt);
    bool isTorvekPlayerCollidedTitle(moveDirection dir);
    bool isTorvekPlayerCollidedBomb(moveDirection dir);
    void correctTorvekPlayerPos(bool isHorizontal);
    void updatePlayerSpeed() override;
    void powerUpTaken(int kind, const engine::Vec2& where) override;

    // ---- bombs and blasts (bombs/BlastResolver) ----
    void putBombCommand() override;
    void activateBomb(Bomb* bomb);
    // The bombs' host: a bomb of a level that is no longer the running one reports to nobody.
    void explodingCommand(Bomb* bomb) override;
    // The arm lengths (left, right, up, down) in cells; records the bricks that stop arms in the bomb.
    std::array<int32_t, 4> checkDirLenExplosion(Bomb* bomb);
    void explodeCommand() override;
    void handleBombExploding(Bomb* bomb) override;
    void explodeDoor(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                     const engine::Rect& down);
    void exlodeTitle(const std::vector<Titles*>& tiles);
    void explodeOtherBomb(Bomb* bomb, const engine::Rect& left, const engine::Rect& right,
                          const engine::Rect& up, const engine::Rect& down);
    void checkExplodeObject(float dt);
    void checkExplodePlayer(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                            const engine::Rect& down);
    void checkExplodeEnemy(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                           const engine::Rect& down);
    void handleBombExploded(Bomb* bomb) override;
    void resetExplodePriorityByRemoveBomb(Bomb* bomb);
    // A blast reached the door: the door wave follows in 0.5 s; a wave already pending stays the one wave.
    void scheduleDoorWave() override;
    void showDetonateButton() override;

    // ---- power-up (bombs/PowerUps) ----
    void initUility(int type);
    void eatUtility();
    void finishEateUtility();

    // ---- enemies (enemies/LevelEnemies) ----
    void enemyMove(float dt, Titles* (*board)[kBoardRows], TorvekManPlayer* player);
    void checkPlayerCollideEnemy(float dt);
    void initTotalEnemy();
    void initSpecifiedEnemy(enemyType kind, int count);
    engine::Vec2 getPosForEnemy();
    void handleTimeOver();
    void explodeDoorResult(float dt);
    void addMoreEnemy(BaseEnemy* enemy);

    // ---- pause and back key (GameScenePause.cpp) ----
    // The pause button and the back key: opens the pause menu, or closes the open popup once it has shown.
    void pauseCommand() override;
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
    // Ignored while the level stands still. Stops the level, takes a life and the wall-through, bomb-through,
    // remote and non-exploding powers, then replays the level or, out of lives, offers one back.
    void handlePlayerDie() override;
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

    // ---- saved game (SavedGame) ----
    // Writes the player's progress to the saved-game file and the store.
    void saveGame();
    // Reads the progress back; missing or damaged entries fall back to the new-game values, and values
    // outside what the game produces are brought into range.
    void loadSavedGameProperty();
    // The progress of a new game: level 1, two spare lives, one bomb of arm length 1, no powers.
    void resetNewGame();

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
    // The keys beside the pause menu.
    KeyHintsPanel* keyHints = nullptr;

  protected:
    GameScene();
};
