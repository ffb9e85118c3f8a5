#pragma once

#include "engine/scene/Scene.h"

// A plain first screen: the menu background picture with the game's name over it.
class TitleScene : public engine::Scene {
public:
    static engine::RefPtr<TitleScene> create();

protected:
    TitleScene() = default;
    void initScene();
};
