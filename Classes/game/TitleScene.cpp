/*
 * Lays out a still screen in an 800 x 480 area: a picture stretched over all of it and a centred
 * label one layer above. Either is left out when its create call returns null.
 */
#include "game/TitleScene.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kTitleFontSize = 72;
constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;
}  // namespace

engine::RefPtr<TitleScene> TitleScene::create() {
    engine::RefPtr<TitleScene> scene(new TitleScene());
    scene->initScene();
    return scene;
}

void TitleScene::initScene() {
    const engine::Size area(kDesignWidth, kDesignHeight);
    const engine::Vec2 centre(area.width / 2, area.height / 2);
    if (auto bg = engine::Sprite::create("MenuBackGround.jpg")) {
        const engine::Size pic = bg->getContentSize();
        // Each axis has its own factor, so a 400 x 480 picture is scaled by 2 and 1.
        if (pic.width > 0 && pic.height > 0) bg->setScale(area.width / pic.width, area.height / pic.height);
        bg->setPosition(centre);
        addChild(bg.get(), 0);
    }
    if (auto title = engine::Label::createWithTTF("Torvek", "HoboStd.ttf", kTitleFontSize)) {
        title->setPosition(centre);
        title->setTextColor(engine::Color3B(255, 230, 90));
        addChild(title.get(), 1);
    }
}
