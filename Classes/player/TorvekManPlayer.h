#pragma once

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"
#include "model/GameTypes.h"

class Titles;

// The character the user steers. It shows its walk and dying animations and answers collision rectangles;
// the game scene's movement code decides where it goes.
class TorvekManPlayer : public engine::Sprite {
  public:
    // The player shown as "torvekManRight1.png" scaled to 34 points wide; null when the frame is missing.
    static engine::RefPtr<TorvekManPlayer> create();
    ~TorvekManPlayer() override;

    void initEntity();
    void initAnimationPlayer();

    virtual bool getPlayerDeadStatus() const { return playerDeadStatus; }
    virtual bool getPlayerRunningStatus() const { return playerRunningStatus; }
    virtual void setPlayerRunningStatus(bool running) { playerRunningStatus = running; }
    virtual moveDirection getActualDirection() const { return actualDirection; }
    virtual void setActualDirection(moveDirection dir) { actualDirection = dir; }
    virtual float getTorvekPlayerSpeed() const { return torvekPlayerSpeed; }
    virtual void setTorvekPlayerSpeed(float speed) { torvekPlayerSpeed = speed; }

    // The rectangle tested against tiles while moving in `dir`: full length along the motion, one point
    // short of the cell on each side across it; empty at (0, 0) for moveNone.
    engine::Rect getTorvekPlayerRect(moveDirection dir) const;
    // The square of side 34 / 3 centred on the player that blasts and enemies must touch to kill it.
    engine::Rect getSmallTorvekPlayerRect() const;
    // Whether `tile` blocks a move in `dir`: empty tiles never do, bricks not with wall-pass.
    bool isCollideWithTile(Titles* tile, moveDirection dir, bool isThroughWall) const;

    // Shows the player walking in `dir`: resumes a frozen walk in the same direction, else starts dir's
    // animation from its first frame. Nothing once dead.
    void runTorvekManPlayer(moveDirection dir);
    void stopTorvekManPlayer();
    // Freezes the walk on its current frame and stops walking. Nothing once dead.
    void pauseTorvekManPlayer();
    void resumeTorvekManPlayer();
    // Starts dir's walk animation without touching any field.
    void changeAction(moveDirection dir);
    // Plays the death (sound and animation); the player disappears 1.2 s later.
    void playerDying();
    void finishPlayerDying();

    bool playerDeadStatus = false;
    bool playerRunningStatus = false;
    moveDirection actualDirection = moveNone;
    float torvekPlayerSpeed = 100.0f;
    engine::RefPtr<engine::Action> moveLeftAction;
    engine::RefPtr<engine::Action> moveRightAction;
    engine::RefPtr<engine::Action> moveUpAction;
    engine::RefPtr<engine::Action> moveDownAction;
    engine::RefPtr<engine::Animate> dyingAction;
    engine::Size playerSize{34, 34};

  protected:
    TorvekManPlayer() = default;

  private:
    engine::Action* walkActionOf(moveDirection dir) const;

    // The dying animation followed by the hiding call, built up front so that dying allocates nothing.
    engine::RefPtr<engine::Sequence> dyingSequence;
};
