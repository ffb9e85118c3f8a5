#pragma once

#include <memory>

#include "engine/core/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderQueue;
class Renderer;
struct DrawQuad;

// A decoded picture made ready to become a texture of the renderer that prepared it (Renderer::prepareImage),
// in whatever form that renderer keeps its textures' pixels.
class PreparedImage {
  public:
    virtual ~PreparedImage() = default;
    const Renderer* preparedBy() const { return renderer_; }

  protected:
    explicit PreparedImage(const Renderer* renderer) : renderer_(renderer) {}

  private:
    const Renderer* renderer_;
};

// Draws a frame's quads onto a target of `getOutputSize()` pixels, the design area stretched to fill it in
// both axes (exact fit).
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Uploads decoded pixels. Returns null on failure.
    virtual RefPtr<Texture> createTexture(const Image& image) = 0;
    // Makes decoded pixels ready to become one of this renderer's textures, taking them over: what the
    // renderer works out from a picture's pixels (their layout, what it draws faster from) is done here, so
    // that createTextureFrom only adopts it. Safe on any thread, also while the renderer draws. Null for an
    // empty or inconsistent image.
    virtual std::unique_ptr<PreparedImage> prepareImage(Image image) const;
    // A texture from a picture this renderer prepared, taking its pixels over; null on failure and for a
    // picture prepared by another renderer.
    virtual RefPtr<Texture> createTextureFrom(std::unique_ptr<PreparedImage> prepared);
    // Draws one frame: clears to `clear`, draws the (sorted) queue, presents.
    virtual void drawFrame(const RenderQueue& queue, const Color4B& clear) = 0;
    // Reads back what the last frame drew; false when the backend cannot.
    virtual bool readPixels(Image& out) = 0;
    // The next frame is drawn and presented whole, however little of it changed (the output lost its
    // pixels, or a whole frame is to be measured). A renderer that always draws whole frames ignores it.
    virtual void invalidate() {}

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
