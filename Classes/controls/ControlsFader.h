#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

// Fades the on-screen controls out while the player uses the keyboard or a gamepad, and brings them back
// at the next touch or click. The controls keep working meanwhile (a touch on a faded control acts and
// brings them back) and the stored control method is untouched. It only scales each control's own
// opacity, so the opacities the controls set for their pictures stay as they are.
class ControlsFader : public engine::Node {
  public:
    // The nodes to fade (not owned; they live as long as the screen that holds this).
    static engine::RefPtr<ControlsFader> create(std::vector<engine::Node*> controls);

    // 255 while shown, 0 once faded out.
    uint8_t getLevel() const { return static_cast<uint8_t>(level); }

    void onEnter() override;
    void update(float dt) override;

  protected:
    explicit ControlsFader(std::vector<engine::Node*> controls) : controls(std::move(controls)) {}

  private:
    void apply();

    std::vector<engine::Node*> controls;
    float level = 255;
};
