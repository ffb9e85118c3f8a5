#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the stage shows: a node sized to the design area, anchored at its lower-left corner.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();

  protected:
    Scene();
};

}  // namespace engine
