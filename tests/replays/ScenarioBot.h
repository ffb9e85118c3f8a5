#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"
#include "game/TorvekApp.h"

class GameScene;

namespace torvek::replays {

// Plays the game the way a player does, through touches and keys only, while reading the game's state to
// decide: the recorded replay holds nothing but those inputs. One bot per run.
class ScenarioBot {
  public:
    explicit ScenarioBot(const TorvekApp& app) : app_(app) {}

    struct Cell {
        int i = 0;
        int j = 0;
        bool operator==(const Cell& o) const { return i == o.i && j == o.j; }
        bool operator!=(const Cell& o) const { return !(*this == o); }
    };

    // The running level once its player is made, or null.
    GameScene* scene() const;
    // The running level, or null.
    GameScene* level() const { return app_.runningLevel(); }
    uint64_t frame() const;

    void tap(const engine::Vec2& point);
    // Down and up at once.
    void press(engine::KeyCode key);
    // Holds one direction key (releasing the one held before); Unknown lets go.
    void hold(engine::KeyCode key);

    Cell playerCell() const;
    static engine::Vec2 centre(const Cell& c);
    // Whether the player may walk into the cell (rocks never; bricks and bombs as its power-ups allow).
    bool walkable(const Cell& c) const;
    // One frame of walking towards `goal` along a shortest path; true once the player stands on its centre
    // (then no key is held). False and no key held when there is no way.
    bool walkTo(const Cell& goal);
    // The nearest cell the player can reach that no laid bomb's arms (`length` cells) cover.
    bool safeCell(int length, Cell& out) const;
    // Whether a blast of `length` from `from` reaches `to` along a row or column (rocks and bricks stop it).
    bool inBlast(const Cell& from, const Cell& to, int length) const;

  private:
    const TorvekApp& app_;
    std::vector<Cell> pathTo(const Cell& goal) const;
    engine::KeyCode held_ = engine::KeyCode::Unknown;
    int nextTouchId_ = 500;
};

}  // namespace torvek::replays
