#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

// The list of keys (or of the gamepad's buttons) shown left of the pause menu. Its level builds it once,
// hidden, so pausing again and again draws the same pictures and builds nothing.
class KeyHintsPanel : public engine::Node {
  public:
    static engine::RefPtr<KeyHintsPanel> create();

    // Shows the gamepad's list when `gamepad`, else the keyboard's.
    void show(bool gamepad);
    void hide();
    engine::Node* getList(bool gamepad) const { return gamepad ? gamepadList : keyboardList; }

  protected:
    KeyHintsPanel() = default;

  private:
    engine::Node* buildList(bool gamepad);

    engine::Node* keyboardList = nullptr;
    engine::Node* gamepadList = nullptr;
};
