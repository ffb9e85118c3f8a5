/*
 * Adds shared pictures and the stage number to a parent node, which then owns them. A missing
 * picture or font never stops the caller.
 */
#include "ui/ScreenPieces.h"

#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kScreenCentreX = 400.0f;
constexpr float kScreenCentreY = 240.0f;
constexpr float kStageIconHeight = 40.0f;
constexpr float kStageNumberHeight = 70.0f;

}  // namespace

namespace screenPieces {

void addFullScreenPicture(engine::Node* parent, const char* file, int z) {
    engine::RefPtr<engine::Sprite> picture = engine::Sprite::create(file);
    if (!picture) return;
    // Anchor and position are both the lower left corner. Nothing is scaled, so the file itself
    // must have the screen's size.
    picture->setAnchorPoint(engine::Vec2(0, 0));
    picture->setPosition(0, 0);
    parent->addChild(picture.get(), z);
}

void addStageNumber(engine::Node* parent, int level) {
    engine::RefPtr<engine::Sprite> stage = engine::Sprite::createWithSpriteFrameName("stage.png");
    // Without its picture the number still shows where it would stand.
    if (!stage) stage = engine::Sprite::create();
    const float stageHeight = stage->getContentSize().height;
    if (stageHeight > 0) stage->setScale(kStageIconHeight / stageHeight);
    stage->setPosition(kScreenCentreX - 40, kScreenCentreY);
    parent->addChild(stage.get());

    // Sixteen characters hold any 32-bit level, sign and terminator included.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", level);
    engine::RefPtr<engine::Label> number = engine::Label::createWithBMFont("fonts/font_number.fnt", text);
    if (!number) return;
    const float numberHeight = number->getContentSize().height;
    if (numberHeight > 0) number->setScale(kStageNumberHeight / numberHeight);
    number->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The bounding box includes the scale: an icon shown 60 wide at x 360 puts the number's left
    // edge at 360 + 30 + 15 = 405.
    number->setPosition(stage->getPositionX() + stage->getBoundingBox().size.width / 2 + 15,
                        stage->getPositionY() - 18);
    parent->addChild(number.get());
}

}  // namespace screenPieces
