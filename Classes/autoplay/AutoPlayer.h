#pragma once

#include <cstdint>

#include "autoplay/BoardView.h"
#include "autoplay/Planner.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

class BlastResolver;
class Bomb;
class PlayerCommands;
struct GameProgress;
struct LevelState;

// Plays the running level as a player would: every frame it looks at the level (what shows on the screen
// only: the bricks, its own bombs and when it laid them, the enemies, the door and the power-up once their
// brick has burst, its own powers), lets the planner decide and gives the level the commands the keys give.
// A child of the level's scene, made with the level's state (read only) and its commands; it allocates
// nothing while it plays.
class AutoPlayer : public engine::Node {
  public:
    static engine::RefPtr<AutoPlayer> create(const LevelState& level, const GameProgress& progress,
                                             const BlastResolver& blasts, PlayerCommands& commands);

    // Each frame of an unstopped level: think(), then the commands.
    void update(float dt) override;
    // Looks at the level and decides this frame's commands, without giving them.
    autoplay::Command think();
    // Gives the level the commands, as the keys give them.
    void act(const autoplay::Command& command);
    void onEnter() override;

    // What the player saw at the last frame (for tests and the benchmark).
    const autoplay::BoardView& lastView() const { return view_; }

  private:
    AutoPlayer(const LevelState& level, const GameProgress& progress, const BlastResolver& blasts,
               PlayerCommands& commands)
        : level_(level), progress_(progress), blasts_(blasts), commands_(commands) {}
    void look();
    struct Laid {
        const Bomb* bomb = nullptr;
        int64_t frame = 0;
        bool waiting = false;
    };
    // When the bomb was first seen laid and whether it waits for the detonator; remembered while it is laid.
    const Laid& remember(const Bomb* bomb);

    const LevelState& level_;
    const GameProgress& progress_;
    const BlastResolver& blasts_;
    PlayerCommands& commands_;
    autoplay::BoardView view_;
    autoplay::Planner planner_;
    moveDirection held_ = moveNone;
    int64_t frame_ = 0;
    Laid laid_[autoplay::kMaxSeenBombs];
    Laid scratch_;
};
