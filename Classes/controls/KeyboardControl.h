#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

class PlayerCommands;

// Desktop steering: arrows and WASD (and the gamepad's d-pad and stick) drive the same game commands
// as the on-screen controls. A press is a forced direction; while several directions are held the latest
// wins, releasing it falls back to the one still held, releasing the last stops the player. Space or A lays
// a bomb, X, Enter or B detonates while the detonation button shows, P or Start pauses.
class KeyboardControl : public engine::Node {
  public:
    // Listens for keys while on stage and drives `commands` (not owned; they outlive the control).
    static engine::RefPtr<KeyboardControl> create(PlayerCommands* commands);
    ~KeyboardControl() override;

    void onKeyPressed(engine::KeyCode code);
    void onKeyReleased(engine::KeyCode code);

    void onEnter() override;
    void onExit() override;

  protected:
    explicit KeyboardControl(PlayerCommands* commands) : commands(commands) {}

  private:
    void removeKeyListener();
    void forget(engine::KeyCode code);

    static constexpr int kMaxHeld = 8;
    PlayerCommands* commands;
    engine::RefPtr<engine::KeyListener> keyListener;
    engine::KeyCode held[kMaxHeld] = {};
    int heldCount = 0;
};
