#pragma once

#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {

class KeyListener;

// A full-screen node (the design area's size, anchored at its lower-left corner) that can take key events.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    ~Layer() override;

    // Switches the layer's own key listener on or off (scene-graph priority: served while the layer is
    // running and visible); it calls the hooks below.
    void setKeypadEnabled(bool enabled);

    // Hooks of the layer's key listener.
    virtual void onKeyPressed(KeyCode code);
    virtual void onKeyReleased(KeyCode code);

  protected:
    Layer();

  private:
    bool keypadEnabled_ = false;
    RefPtr<KeyListener> keyListener_;
};

}  // namespace engine
