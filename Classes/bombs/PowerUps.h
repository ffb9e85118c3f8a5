#pragma once

class BlastOutcomes;
struct GameProgress;
struct LevelState;

// The level's hidden power-up: hiding it under a brick, and the player picking it up.
class PowerUps {
  public:
    // The limits of the two counters the power-ups raise.
    static constexpr int kMaxBlastLength = 15;
    static constexpr int kMaxUsableBombs = 10;

    PowerUps(LevelState& level, GameProgress& progress, BlastOutcomes& outcomes)
        : level(level), progress(progress), outcomes(outcomes) {}

    // Hides a power-up of the kind under a random brick that is not the door's, unless it was already taken
    // on this level; nothing for a kind outside the eight.
    void initUility(int type);
    // Takes the power-up when the player stands on it: its power, a new tune and 1000 points.
    void eatUtility();
    void finishEateUtility();

    // The power-up of this level was picked up.
    bool isUtilityEaten = false;

  private:
    LevelState& level;
    GameProgress& progress;
    BlastOutcomes& outcomes;
};
