#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/math/Vec2.h"
#include "support/TestApp.h"

class BaseEnemy;
class GameScene;

namespace engine {
class Node;
}

namespace torvek::test {

// Busy play on the real game scene, drawn or not as the TestApp says: level 100 with its bricks gone, and
// round after round the player walks right along the bottom corridor, lays a bomb, walks back and up out of
// its reach, opens the pause popup and closes it again; the blast bursts a brick and kills an enemy brought
// into its top arm, and the countdown ticks on throughout. The enemies wait, walled in, in the top right
// corner until their round. Door and power-up are parked, so the level never ends.
class BusyPlay {
  public:
    static constexpr int kLevel = 100;

    // Sets the level up; `app` must not have been launched yet.
    explicit BusyPlay(TestApp& app);

    bool ok() const { return why_ == nullptr; }
    const char* why() const { return why_ ? why_ : ""; }
    GameScene* scene() const { return scene_; }
    // Rounds left: one enemy dies in each.
    int roundsLeft() const;

    // Frames in which the game runs, and the taps that open and close the pause popup, which build it and
    // take it down.
    enum class Phase { Running, PopupChange };
    // One round; `observe(phase)` runs before and after each frame or popup tap (before: true), so that a
    // caller can count what happens in each. False, with why() set, when the round did not go as planned.
    template <class Observe>
    bool round(Observe&& observe) {
        observer_ = [&](Phase phase, bool before) { observe(phase, before); };
        const bool ok = playRound();
        observer_ = nullptr;
        return ok;
    }
    bool round() {
        return round([](Phase, bool) {});
    }

    // What happened in the last round.
    int frames = 0;
    int deaths = 0;
    int bursts = 0;
    int ticks = 0;
    bool popupShown = false;

  private:
    bool playRound();
    void frame();
    void runFrames(int n);
    void walk(float angle, int frames);
    void tapPopup(const engine::Vec2& point);
    engine::Vec2 centre(int column, int row) const;
    bool fail(const char* why);

    TestApp& app_;
    GameScene* scene_ = nullptr;
    engine::RefPtr<engine::Node> keepScene_;
    const char* why_ = nullptr;
    std::function<void(Phase, bool)> observer_;
};

}  // namespace torvek::test
