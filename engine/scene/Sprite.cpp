/*
 * Turns a picture into one textured quad in the render queue. Apart from the empty create(), the
 * factories and init methods lead to setSpriteFrame, which holds the frame and takes the node's
 * content size from it; a bare texture is first wrapped in a frame that covers it. draw then
 * stretches the frame's part of its texture over that size, through the world transform.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/RenderQueue.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// Needs a non-null texture, since its size is read here. A texture of 64 x 32 pixels gives the
// rectangle (0, 0, 64, 32).
RefPtr<SpriteFrame> wholeTexture(Texture* texture) {
    return SpriteFrame::create(RefPtr<Texture>(texture),
                               Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                    static_cast<float>(texture->getPixelsHigh())));
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithFile(imageFile) ? s : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s(new Sprite());
    return s->initWithSpriteFrameName(frameName) ? s : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    RefPtr<Sprite> s(new Sprite());
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(texture);
    return s;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = Engine::get().frames().getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* texture = Engine::get().textures().addImage(imageFile);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // The by-name overload passes an unknown frame on as null and relies on this test; the old
    // frame and content size then stay together.
    if (!frame || !frame->getTexture()) return;
    frame_ = RefPtr<SpriteFrame>(frame);
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(Engine::get().frames().getSpriteFrameByName(frameName));
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    // A sprite already showing a part of this texture keeps that part and its size.
    if (frame_ && frame_->getTexture() == texture) return;
    RefPtr<SpriteFrame> frame = wholeTexture(texture);
    setSpriteFrame(frame.get());
}

void Sprite::draw(RenderQueue& queue, const Affine& worldTransform, float opacity) {
    if (!frame_) return;
    const Texture* texture = frame_->getTexture();
    const PageFraction& f = frame_->getPageFraction();
    float u0 = f.left, u1 = f.right;
    float v0 = f.top, v1 = f.bottom;  // v0: the picture's top row
    // Flipping swaps texture coordinates and not corners, so the quad keeps its place.
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);

    const Size& size = getContentSize();
    DrawQuad& q = queue.add(getGlobalZOrder());
    q.texture = texture;
    q.pos[0] = worldTransform.apply(Vec2(0, 0));
    q.pos[1] = worldTransform.apply(Vec2(size.width, 0));
    q.pos[2] = worldTransform.apply(Vec2(size.width, size.height));
    q.pos[3] = worldTransform.apply(Vec2(0, size.height));
    // The corners start at the lower left with y up, while v0 is the top row, so the bottom
    // corners take v1. With v from 0.25 to 0.5 the lower-left corner gets 0.5, or 0.25 when
    // flipped in y.
    q.uv[0] = Vec2(u0, v1);
    q.uv[1] = Vec2(u1, v1);
    q.uv[2] = Vec2(u1, v0);
    q.uv[3] = Vec2(u0, v0);
    const Color3B& c = getColor();
    // The added half rounds to nearest in the cast: opacity 0.5 gives 128, and 1 gives 255.5, cut
    // to 255.
    const float a = std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f;
    q.color = Color4B(c.r, c.g, c.b, static_cast<uint8_t>(a));
    q.blend = blend_;
}

}  // namespace engine
