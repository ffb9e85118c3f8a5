#pragma once

#include "autoplay/BoardView.h"

namespace autoplay {

// Decides, frame by frame, what a careful player does with what it sees: it never rests where a laid bomb
// will burst or where an enemy can be before it could step aside, lays a bomb only where it can still reach
// shelter before the bomb goes off (counting the chains it sets off, and the bomb blocking the enemies), goes
// for the power-up and, once the enemies are gone, the door, and otherwise walks to the place nearby where a
// bomb breaks the most bricks or catches an enemy.
//
// A decision allocates nothing: it is a bounded number of breadth-first searches over the 325 cells, the
// scratch grids are members.
class Planner {
  public:
    Command decide(const BoardView& view);

    static constexpr int kCells = kBoardColumns * kBoardRows;
    static constexpr int kNever = 1 << 24;
    // At most this many places to bomb are checked for a way out in one decision.
    static constexpr int kEscapeChecks = 6;

  private:
    struct Danger {
        // The frames from now between which a blast covers the cell; start kNever when none will.
        int start[kCells];
        int end[kCells];
        // The brick stops a laid bomb's arm, so it bursts anyway.
        bool doomed[kCells];
    };
    struct Paths {
        int arrive[kCells];
        int parent[kCells];
    };

    // `extraCell` >= 0 adds a bomb laid there now.
    void findDanger(const BoardView& v, int extraCell, Danger& out) const;
    void findEnemyTimes(const BoardView& v, int extraCell, int* out);
    // `pressed`: risk walking by enemies rather than stay in a blast's way.
    void findPaths(const BoardView& v, int start, int extraCell, const Danger& danger, const int* enemyTime,
                   Paths& out, bool pressed = false);
    bool blastFree(const BoardView& v, int cell, int arrive, const Danger& danger) const;
    bool restSafe(const BoardView& v, int cell, int arrive, const Danger& danger, const int* enemyTime) const;
    bool hasBomb(const BoardView& v, int cell, int extraCell) const;
    // How much a bomb at `cell` is worth now: the bricks it breaks that nothing else will, the enemies in its
    // reach; negative when it would reach the uncovered door.
    int bombValue(const BoardView& v, int cell, const Danger& danger);
    // The chance, in hundredths of a brick, that a bomb laid at `cell` now catches an enemy; fills nothing.
    int killChance(const BoardView& v, int cell);
    // A bomb laid at `cell` now leaves a way to shelter.
    bool canEscape(const BoardView& v, int cell);
    int findShelter(const BoardView& v) const;
    int findBombSpot(const BoardView& v, int here);
    int findWaitingPlace(const BoardView& v, int here) const;
    moveDirection stepTowards(const BoardView& v, int start, int goal, const Paths& paths) const;
    int framesPerCell(float speed) const;

    // Why the player walks where it walks; a goal is kept for a while so that it does not waver between two.
    enum class Reason { none, shelter, door, powerUp, bombSpot, wait };
    static constexpr int kGoalFrames = 90;
    int goal_ = -1;
    int lastHere_ = -1;
    Reason reason_ = Reason::none;
    int goalAge_ = 0;

    Danger danger_;
    Danger trialDanger_;
    int enemyTime_[kCells];
    int trialEnemyTime_[kCells];
    Paths paths_;
    Paths trialPaths_;
    int queue_[kCells];
    int enemyDistance_[kCells];
    bool covered_[kCells];
    int spotValue_[kCells];
};

}  // namespace autoplay
