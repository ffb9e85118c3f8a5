#pragma once

#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

// Visual cues for the sounds that warn the player, for those who play without hearing them: a mark at the
// door when a wave of enemies comes out of it and one by the countdown while it runs low (a bomb about to
// burst carries its own mark, see Bomb::enableSoundCue). The choice is kept in the settings store; a level
// makes its marks once, only while the cues are on, and then only shows and hides them.
class SoundCues : public engine::Node {
  public:
    // Seconds a door mark stays; the countdown's mark shows from this many seconds left.
    static constexpr float kDoorMarkTime = 0.8f;
    static constexpr int kLowTimeSeconds = 10;

    // The stored choice; a value other than 0 or 1 is off, told on stderr and stored as off.
    static bool enabled();
    static void setEnabled(bool on);

    // `board` holds the door mark (it scrolls with the board); the countdown's mark sits at `timeAt`, on
    // this node's own layer.
    static engine::RefPtr<SoundCues> create(engine::Node* board, const engine::Vec2& timeAt);

    // Shows the door mark above `doorAt` (board coordinates) for kDoorMarkTime.
    void showDoorWave(const engine::Vec2& doorAt);
    // Shows the countdown's mark while `secondsLeft` is low and above zero.
    void showTimeLeft(int secondsLeft);

    engine::Label* getDoorMark() const { return doorMark; }
    engine::Label* getLowTimeMark() const { return lowTimeMark; }

  protected:
    SoundCues() = default;

  private:
    engine::Label* doorMark = nullptr;
    engine::Label* lowTimeMark = nullptr;
    engine::RefPtr<engine::Sequence> doorMarkLife;
};
