/*
 * A backend with no device behind it: textures get a null handle, and frames are dropped.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

class NullTexture : public Texture {
  public:
    NullTexture(int w, int h) : Texture(w, h, nullptr) {}
};

}  // namespace

RefPtr<Texture> NullRenderer::createTexture(const Image& image) {
    if (image.empty()) return nullptr;
    return RefPtr<Texture>(new NullTexture(image.width, image.height));
}

void NullRenderer::drawFrame(const RenderQueue&, const Color4B&) {}

// Leaves the image untouched, so callers must check the result first.
bool NullRenderer::readPixels(Image&) {
    return false;
}

}  // namespace engine
