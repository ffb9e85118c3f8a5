#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// The corners of a frame as fractions of its page's size: u across, v downwards from the page's top.
struct PageFraction {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// A named rectangle of a texture page. `rect` is in pixels with its origin at the page's top-left.
class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    // Size in points (equal to the rectangle's pixel size).
    Size getOriginalSize() const { return rect_.size; }
    // The rectangle as fractions of the page (all 0 without a texture), worked out once so that drawing does
    // not divide.
    const PageFraction& getPageFraction() const { return fraction_; }

  private:
    SpriteFrame(RefPtr<Texture> t, const Rect& r);
    RefPtr<Texture> texture_;
    Rect rect_;
    PageFraction fraction_;
};

}  // namespace engine
