/*
 * Turns a pixel rectangle of a page into page fractions when a frame is made.
 */
#include "engine/resources/SpriteFrame.h"

namespace engine {

SpriteFrame::SpriteFrame(RefPtr<Texture> t, const Rect& r) : texture_(std::move(t)), rect_(r) {
    if (!texture_) return;
    const float texW = static_cast<float>(texture_->getPixelsWide());
    const float texH = static_cast<float>(texture_->getPixelsHigh());
    // On a page 256 pixels wide, x from 64 to 128 gives 0.25 to 0.5.
    fraction_.left = r.getMinX() / texW;
    fraction_.right = r.getMaxX() / texW;
    fraction_.top = r.getMinY() / texH;
    fraction_.bottom = r.getMaxY() / texH;
}

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect) {
    return RefPtr<SpriteFrame>(new SpriteFrame(std::move(texture), rect));
}

}  // namespace engine
