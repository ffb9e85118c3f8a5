#pragma once

#include "engine/core/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderQueue;
struct DrawQuad;

// Draws a frame's quads onto a target of `getOutputSize()` pixels, the design area stretched to fill it in
// both axes (exact fit).
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Uploads decoded pixels. Returns null on failure.
    virtual RefPtr<Texture> createTexture(const Image& image) = 0;
    // Draws one frame: clears to `clear`, draws the (sorted) queue, presents.
    virtual void drawFrame(const RenderQueue& queue, const Color4B& clear) = 0;
    // Reads back what the last frame drew; false when the backend cannot.
    virtual bool readPixels(Image& out) = 0;

    void setDesignSize(const Size& s) { designSize_ = s; }
    const Size& getDesignSize() const { return designSize_; }

  protected:
    Size designSize_{800, 480};
};

// Renders nothing; textures carry only their size. For tests and simulation.
class NullRenderer : public Renderer {
  public:
    RefPtr<Texture> createTexture(const Image& image) override;
    void drawFrame(const RenderQueue& queue, const Color4B& clear) override;
    bool readPixels(Image& out) override;
};

}  // namespace engine
