/*
 * Builds a blast segment's four pictures and draws those that show. create copies what drawing
 * needs, and draw reads these copies and the shown_ bits, not the sprites, so a later change to a
 * sprite would not appear. showFrame keeps bits and sprites in step.
 */
#include "bombs/BlastSegment.h"

#include <string>

#include "bombs/ExplosionPool.h"

engine::RefPtr<BlastSegment> BlastSegment::create(const char* frameStem, float width, float z) {
    engine::RefPtr<BlastSegment> segment(new BlastSegment());
    for (int k = 1; k <= kPictures; ++k) {
        const std::string frameName = frameStem + std::to_string(k) + ".png";
        engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithSpriteFrameName(frameName);
        // A missing picture leaves an empty sprite, so the blast still runs its steps.
        if (!picture) picture = engine::Sprite::create();
        picture->setVisible(false);
        picture->setBlendFunc(engine::BlendFunc::AlphaPremultiplied);
        const float pictureWidth = picture->getContentSize().width;
        // An empty sprite has no width to divide by and keeps its scale.
        if (pictureWidth > 0) picture->setScale(width / pictureWidth);
        picture->setTag(k);
        picture->setGlobalZOrder(z);
        segment->pictures_[k - 1] = picture;
        PictureDrawing& drawing = segment->drawings_[k - 1];
        // Copied after scale and blending are set, since later settings would not reach the copy.
        drawing.look = picture->getLook();
        drawing.local = picture->getNodeToParentTransform();
        drawing.opacity = static_cast<float>(picture->getOpacity()) / 255.0f;
    }
    return segment;
}

void BlastSegment::setPool(ExplosionPool* pool, size_t index) {
    pool_ = pool;
    index_ = index;
    // Reports the present state at once, so the pool need not wait for the next change.
    if (pool_) pool_->segmentShown(index_, isVisible());
}

void BlastSegment::setVisible(bool v) {
    engine::Node::setVisible(v);
    if (pool_) pool_->segmentShown(index_, v);
}

// Frame 3 hides pictures 1 and 2, shows 3 and leaves 4 alone.
void BlastSegment::showFrame(int frame) {
    for (int k = 1; k <= kPictures; ++k) {
        const unsigned bit = 1u << (k - 1);
        if (k < frame || frame == 0) {
            pictures_[k - 1]->setVisible(false);
            shown_ &= ~bit;
        } else if (k == frame) {
            pictures_[k - 1]->setVisible(true);
            shown_ |= bit;
        }
    }
}

void BlastSegment::draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) {
    // Each round clears the lowest set bit: with pictures 2 and 4 shown, 2 is drawn first.
    for (unsigned bits = shown_; bits != 0; bits &= bits - 1) {
        const PictureDrawing& p = drawings_[__builtin_ctz(bits)];
        // As the draw walk draws a child without children of its own.
        engine::Sprite::drawLook(queue, p.look, worldTransform * p.local, opacity * p.opacity);
    }
}
