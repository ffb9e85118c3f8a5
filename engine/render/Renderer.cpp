/*
 * Gives renderers that precompute nothing a default path from decoded picture to texture:
 * prepareImage wraps the pixels, and createTextureFrom hands them to the renderer's own
 * createTexture. The null renderer uses this path for textures that carry only a size.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

class NullTexture : public Texture {
  public:
    NullTexture(int w, int h) : Texture(w, h, nullptr) {}
};

// The picture as it was decoded, for a renderer that works nothing out ahead.
class DecodedImage : public PreparedImage {
  public:
    DecodedImage(const Renderer* renderer, Image decoded)
        : PreparedImage(renderer), image(std::move(decoded)) {}
    Image image;
};

}  // namespace

std::unique_ptr<PreparedImage> Renderer::prepareImage(Image image) const {
    if (image.empty()) return nullptr;
    return std::make_unique<DecodedImage>(this, std::move(image));
}

RefPtr<Texture> Renderer::createTextureFrom(std::unique_ptr<PreparedImage> prepared) {
    if (!prepared || prepared->preparedBy() != this) return nullptr;
    // Matching owners alone do not prove the type: a renderer whose prepareImage returns another
    // class must override createTextureFrom too, or this cast is wrong.
    return createTexture(static_cast<DecodedImage&>(*prepared).image);
}

RefPtr<Texture> NullRenderer::createTexture(const Image& image) {
    if (image.empty()) return nullptr;
    return RefPtr<Texture>(new NullTexture(image.width, image.height));
}

void NullRenderer::drawFrame(const RenderQueue&, const Color4B&) {}

bool NullRenderer::readPixels(Image&) {
    // The image passed in is left untouched.
    return false;
}

}  // namespace engine
