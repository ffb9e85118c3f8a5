#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class PlayerCommands;

// The floating stick: rests at its home point, jumps under a finger that no button claimed, reports the
// finger's direction as an angle while it moves, and stops the player and goes home when the finger lifts.
class Joystick : public engine::Node {
  public:
    // A stick that steers through `commands` (not owned; they outlive the stick), or steers nothing.
    static engine::RefPtr<Joystick> create(PlayerCommands* commands = nullptr);
    ~Joystick() override;

    // Puts the base on `point` and the knob on the base's centre.
    void setJoystick(const engine::Vec2& point);
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }
    void setJoystickGlobalZOder(int z);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    // Moves the knob towards the touch (at most 43 points from the centre) and reports the angle.
    void updateJoystick(engine::Touch* touch, bool force);

    void onExit() override;

    int knobRadius = 0;
    int baseRadius = 0;
    engine::Vec2 homeCentre{105, 110};
    engine::Vec2 centre;
    engine::Vec2 touchPoint;
    engine::Sprite* knob = nullptr;
    engine::Sprite* base = nullptr;
    float angle = 0;
    engine::RefPtr<engine::TouchAllAtOnceListener> touchListener;
    bool enabled = true;

  protected:
    Joystick() = default;

  private:
    void initJoystick();
    void removeTouchListener();

    // The held touch has not moved yet: its first movement is taken as a forced command, so that a new push
    // steers even when it points where the last one did.
    bool isFreshTouch = false;
    PlayerCommands* commands = nullptr;
};
