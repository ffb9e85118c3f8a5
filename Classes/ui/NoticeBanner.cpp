/*
 * Builds and draws a one-line notice: a dark band fitted to its text and centred on a screen 800
 * units wide. The label is made first because the band takes its width from it; draw then pushes
 * an untextured quad from the content size, while the label stays an ordinary child.
 */
#include "ui/NoticeBanner.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/NoticeBoard.h"
#include "model/Texts.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
constexpr float kFontSize = 22;
constexpr float kCentreY = 360;
constexpr float kBandHeight = 44;
constexpr float kPadding = 24;
constexpr float kScreenWidth = 800;
const engine::Color4B kBandColor{20, 20, 28, 210};

}  // namespace

engine::RefPtr<engine::Node> NoticeBanner::create(const std::string& text) {
    engine::RefPtr<NoticeBanner> banner(new NoticeBanner());
    engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(texts::tr(text), kFont, kFontSize);
    float width = kScreenWidth;
    if (label) {
        // A label 300 wide gives a band of 300 + 2 * 24 = 348; the cap keeps the band within the
        // screen. Without a label the band keeps the full 800.
        width = std::min(kScreenWidth, label->getContentSize().width + 2 * kPadding);
        label->setPosition(width / 2, kBandHeight / 2);
        label->setGlobalZOrder(engine::NoticeBoard::kGlobalZ);
        banner->addChild(label.get());
    }
    banner->setContentSize(engine::Size(width, kBandHeight));
    banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    banner->setPosition(kScreenWidth / 2, kCentreY);
    banner->setGlobalZOrder(engine::NoticeBoard::kGlobalZ);
    return banner;
}

void NoticeBanner::draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) {
    const engine::Size& size = getContentSize();
    engine::DrawQuad band;
    band.texture = nullptr;
    band.pos[0] = worldTransform.apply(engine::Vec2(0, 0));
    band.pos[1] = worldTransform.apply(engine::Vec2(size.width, 0));
    band.pos[2] = worldTransform.apply(engine::Vec2(size.width, size.height));
    band.pos[3] = worldTransform.apply(engine::Vec2(0, size.height));
    // The opacity is clamped before the cast because a float outside the range of uint8_t has no
    // defined conversion. Half opacity gives an alpha of 105.
    band.color = engine::Color4B(kBandColor.r, kBandColor.g, kBandColor.b,
                                 static_cast<uint8_t>(kBandColor.a * std::clamp(opacity, 0.0f, 1.0f)));
    band.globalZ = getGlobalZOrder();
    queue.push(band);
}
