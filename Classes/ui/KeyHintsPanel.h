#pragma once

#include <array>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "ui/KeyHints.h"

// The list of touches, keys or gamepad buttons shown left of the pause menu. Its level builds the three
// once, hidden, so pausing again and again draws the same pictures and builds nothing.
class KeyHintsPanel : public engine::Node {
  public:
    static engine::RefPtr<KeyHintsPanel> create();

    // Shows the list of `device` alone.
    void show(KeyHints::Device device);
    void hide();
    engine::Node* getList(KeyHints::Device device) const { return lists[static_cast<size_t>(device)]; }

  protected:
    KeyHintsPanel() = default;

  private:
    engine::Node* buildList(KeyHints::Device device);

    std::array<engine::Node*, 3> lists{};
};
