#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "support/TestApp.h"

class GameScene;

namespace engine {
class Settings;
}

namespace torvek::test {

// The heaviest frame a level can have, built on the real game scene: level 100's enemies plus the six of the
// time-out, each within chase range of the player, and ten bombs of blast length 15 going off as two chains
// along the bottom and the top corridors. The player stands walled in by rocks, so every chasing enemy's
// search runs to its limit on every frame and nobody dies; the enemies keep to the middle rows, out of the
// blasts' reach. One cycle: placeEnemies(), layAndTrigger(), then frames until bombsBusy() is false.
class HeavyLevel {
  public:
    static constexpr int kLevel = 100;
    static constexpr int kBombs = 10;
    static constexpr int kBlastLength = 15;
    static constexpr int kTimeOutEnemies = 6;
    // Frames from the trigger until the last blast has ended, with room to spare.
    static constexpr int kMaxCycleFrames = 60;

    // Stores a saved game at level 100 with ten bombs of length 15, launches the app straight into the game
    // scene and sets the board up (the time-out wave included). `app` must not have been launched yet.
    explicit HeavyLevel(TestApp& app);

    // False when the scene could not be built as described; why() then says what is missing.
    bool ok() const { return why_ == nullptr; }
    const char* why() const { return why_ ? why_ : ""; }
    GameScene* scene() const { return scene_; }
    // The enemies the level should hold: level 100's counts plus the time-out wave.
    int expectedEnemies() const { return expectedEnemies_; }

    // Puts every enemy back on a cell within its chase radius of the player (wanderers on cells of their
    // own); moves only positions, so it allocates nothing.
    void placeEnemies();
    // Lays the ten bombs (the player steps onto each cell and presses the bomb button, then returns) and sets
    // off the first bomb of each chain, as its fuse would; the chains take the rest in the next frame.
    // With fewer bombs, only the first `bombs` cells get one (the bottom chain's five, then the top chain's),
    // and the chains that have one are set off.
    void layAndTrigger(int bombs = kBombs);
    // Adds `count` more chasing enemies (of the kind that chases from farthest) on their cells.
    void addChasers(int count);
    // A bomb lies or a blast shows.
    bool bombsBusy() const;
    // Showing blasts.
    int blastsShowing() const;
    // Chasing enemies whose chase radius reaches the player right now, and all chasing enemies.
    int enemiesInChaseRange() const;
    int chasingEnemies() const;

    // Stores a saved game at `level` with the given bombs and blast length, no power-ups and the level's
    // power-up counted as found; `writablePath` ends with a '/'.
    static void storeSavedGame(engine::Settings& store, const std::string& writablePath, int level, int bombs,
                               int blastLength);

    // The player's cell and its centre.
    static constexpr int kPlayerColumn = 12;
    static constexpr int kPlayerRow = 7;
    engine::Vec2 centre(int column, int row) const;

  private:
    void buildBoard();
    bool waitForTimeOutWave();

    TestApp& app_;
    GameScene* scene_ = nullptr;
    engine::RefPtr<engine::Node> keepScene_;
    const char* why_ = nullptr;
    int expectedEnemies_ = 0;
};

}  // namespace torvek::test
