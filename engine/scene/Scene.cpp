/*
 * Sizes a new scene to the current stage's design area, or to 800 x 480 when no stage is alive.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Stage.h"

namespace engine {

Scene::Scene() {
    const Stage* stage = Stage::current();
    setContentSize(stage ? stage->getDesignSize() : Size(800, 480));
}

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene());
}

}  // namespace engine
