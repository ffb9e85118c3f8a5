#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// A named rectangle of a texture page. `rect` is in pixels with its origin at the page's top-left.
class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    // Size in points (equal to the rectangle's pixel size).
    Size getOriginalSize() const { return rect_.size; }

  private:
    SpriteFrame(RefPtr<Texture> t, const Rect& r) : texture_(std::move(t)), rect_(r) {}
    RefPtr<Texture> texture_;
    Rect rect_;
};

}  // namespace engine
