#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Value.h"
#include "engine/input/EventListener.h"
#include "engine/math/Rect.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/GameTypes.h"

class BaseEnemy;
class Bomb;
class FourDirButton;
class GameUtility;
class Joystick;
class MButton;
class PlayerUtility;
class Titles;
class TorvekManPlayer;

// The level being played: owns the board, the player, the enemies, the bombs, the controls and the head-up
// display, and runs the game's per-frame step. One at a time, reached through getInstance().
//
// Its operations are spread over files by subsystem: GameScene.cpp (life cycle, frame step, controls, labels,
// sound), GameSceneBoard.cpp (level file and layout), GameScenePlayerMove.cpp (movement and collision),
// GameSceneBombs.cpp (laying and blasts), GameSceneUtility.cpp (power-up), GameSceneEnemies.cpp (enemies),
// GameScenePause.cpp (pause and back key), GameSceneOutcomes.cpp (completion, death, cards),
// GameSceneSave.cpp (saved game), GameSceneReward.cpp (ad gate and out-of-lives offer).
class GameScene : public engine::Layer {
  public:
    // ---- life cycle (GameScene.cpp) ----
    static GameScene* getInstance();
    static engine::RefPtr<GameScene> createGameScene();
    // The engine scene that shows a level, built from the stored progress and the level file.
    static engine::RefPtr<engine::Scene> createScene();
    static void clearInstance();
    static bool isGamePlaying();

    static GameScene* instance;
    static bool isPlayGame;
    static bool isGameOver;

    ~GameScene() override;
    void initScene();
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

    // Commands from the controls.
    void receiveJoystickCommand(float angle, bool force);
    void setPlayerDirection(float angle);
    void pausePlayerMove();
    void setControlMethod(int method);

    void playMoveSound();
    void stopMoveSound();

    void updateTimeLabel();
    void updateScoreLabel();
    void updateLivesLabel();
    void updateScore(int points);

    // Adds a node to the scrolling board layer.
    void addElement(engine::Node* node);

    // ---- level file and board layout (GameSceneBoard.cpp) ----
    void loadGame();
    void initGameLevel();
    void initTilteLayout(int count);
    void initRockLayout();
    void initBrickLayout(int count);
    void initDoor();

    // ---- player movement and collision (GameScenePlayerMove.cpp) ----
    void moveTorvekManPlayer(float dt);
    void playerMoveRight(float dt);
    void playerMoveUp(float dt);
    void playerMoveLeft(float dt);
    void playerMoveDown(float dt);
    bool isTorvekPlayerCollidedTitle(moveDirection dir);
    bool isTorvekPlayerCollidedBomb(moveDirection dir);
    void correctTorvekPlayerPos(bool isHorizontal);
    void updatePlayerSpeed();

    // ---- bombs and blasts (GameSceneBombs.cpp) ----
    void putBombCommand();
    void activateBomb(Bomb* bomb);
    void explodingCommand(Bomb* bomb);
    // The arm lengths (left, right, up, down) in cells; records the bricks that stop arms in the bomb.
    std::array<int32_t, 4> checkDirLenExplosion(Bomb* bomb);
    void explodeCommand();
    void handleBombExploding(Bomb* bomb);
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
    void handleBombExploded(Bomb* bomb);
    void resetExplodePriorityByRemoveBomb(Bomb* bomb);

    // ---- power-up (GameSceneUtility.cpp) ----
    void initUility(int type);
    void eatUtility();
    void finishEateUtility();

    // ---- enemies (GameSceneEnemies.cpp) ----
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
    void pauseCommand();
    // Stops the level (its schedule, effects, enemies and bombs) under the pause menu; ignored while stopped.
    void handlePauseGame();
    // Resumes what handlePauseGame stopped; a bomb that was due to burst during the pause bursts now.
    void handleUnpauseGame();
    void onKeyReleased(engine::KeyCode code) override;

    // ---- outcomes (GameSceneOutcomes.cpp) ----
    // Completes the level when the door shows, no enemy is left and the player stands on the door.
    void checkLevelComplete();
    // Below the last level: saves the next level with a life more and heads for the next-level card (through
    // the ad gate); on the last level: adds the spare-life bonus and shows the win card after a delay.
    void handleCompleteLevel();
    // Ignored while the level stands still. Stops the level, takes a life and the wall-through, bomb-through,
    // remote and non-exploding powers, then replays the level or, out of lives, offers one back.
    void handlePlayerDie();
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

    // ---- saved game (GameSceneSave.cpp) ----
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

    // ---- fields ----
    TorvekManPlayer* player = nullptr;
    engine::RefPtr<GameUtility> gameUtility;
    bool isWaitingAdClose = false;
    bool isPauseGame = false;
    std::vector<BaseEnemy*> enemies;
    Titles* board[kBoardColumns][kBoardRows] = {};
    engine::RefPtr<engine::KeyListener> keyboardListener;
    engine::RefPtr<engine::Follow> cameraFollow;
    engine::Vec2 playerPos;
    MButton* pauseButton = nullptr;
    MButton* bombButton = nullptr;
    MButton* bombControlButton = nullptr;
    Joystick* joystick = nullptr;
    int32_t gameLevel = 1;
    int32_t utilityLevelFinished = 0;
    int32_t gameScore = 0;
    int32_t countLife = 2;
    int32_t usableBombNumber = 1;
    int32_t bombExplodingLength = 1;
    bool isPlayerSpeedUp = false;
    bool isThroughWall = false;
    bool isThroughBomb = false;
    bool isControlBomb = false;
    bool isNonExploding = false;
    int32_t controlMethod = 0;
    int32_t timeGame = 200;
    int32_t activeBombCount = 0;
    bool isUtilityEaten = false;
    engine::Sprite* door = nullptr;
    PlayerUtility* playerUtility = nullptr;
    int32_t maxBrickQuantity = 0;
    int32_t levelUtilityType = 0;
    int32_t enemyQuantity[7] = {};
    uint32_t moveSoundId = 0xFFFFFFFFu;
    bool isMoveSoundStopped = false;
    std::vector<Bomb*> activeBombs;
    std::vector<Bomb*> explodingBombs;
    std::vector<Titles*> collidedTiles;
    engine::Rect doorRect;
    engine::Vec2 collidedBombIndex;
    engine::Label* timeLabel = nullptr;
    engine::Label* livesLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    float joystickAngle = 0;
    bool isGoNextLevel = false;
    FourDirButton* fourDirButton = nullptr;
    moveDirection playerDirection = moveNone;
    engine::Node* boardLayer = nullptr;

  protected:
    GameScene();
};
