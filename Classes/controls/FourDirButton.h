#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class PlayerCommands;

// The fixed four-direction pad: a touch that begins on its square is claimed, and from then on the finger's
// angle seen from the pad's centre steers the player (also off the pad) and lights the matching arm.
// Lifting the finger stops the player.
class FourDirButton : public engine::Node {
  public:
    // A pad drawn at `btnScale`, listening at fixed touch priority `priority` and steering through
    // `commands` (not owned; they outlive the pad); disabled until enabled.
    static engine::RefPtr<FourDirButton> create(float btnScale, int priority,
                                                PlayerCommands* commands = nullptr);
    ~FourDirButton() override;

    void initEntity();
    void initButtonImage();
    // The background's unscaled size.
    engine::Size getOriginalSize() const;
    void setBtnScale(float s);
    // Background opacity o - 50 (0 below 50), arms o.
    void setBtnOpacity(float o);
    // Background at z - 1, arms at z.
    void setButtonGlobalZOder(int z);
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    // Stores the priority and registers the touch listener again at it.
    void setPriority(int p);
    // Sends the touch's angle to the commands (`force` when the touch begins) and lights its arm.
    void updateMoveCommand(engine::Touch* touch, bool force);
    // Lights the arm of the angle's sector: right -45..45, up, left 135..180 and -180..-135, down.
    void setImageOn(float angle);
    void setImageEnd();
    // The touch area centred on the pad's position; borders are inside.
    engine::Rect rect() const;

    void onEnter() override;
    void onExit() override;

    engine::RefPtr<engine::TouchOneByOneListener> touchListener;
    float btnScale = 1.0f;
    int priority = -1000;
    bool enabled = false;
    float angle = 0;
    engine::Vec2 touchPoint;
    engine::Size size;
    engine::Node* container = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* rightArm = nullptr;
    engine::Sprite* upArm = nullptr;
    engine::Sprite* leftArm = nullptr;
    engine::Sprite* downArm = nullptr;

  protected:
    FourDirButton() = default;

  private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void removeTouchListener();
    void showArms(int litArm);

    // The arms' normal and lit frames (right, up, left, down), looked up once.
    engine::RefPtr<engine::SpriteFrame> armFrames[4];
    engine::RefPtr<engine::SpriteFrame> litFrames[4];
    PlayerCommands* commands = nullptr;
};
