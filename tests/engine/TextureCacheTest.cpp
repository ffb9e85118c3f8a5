#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlTexture.h"
#include "engine/resources/Files.h"
#include "engine/resources/TextureCache.h"
#include "support/TempDir.h"

using namespace engine;
using torvek::test::TempDir;

namespace {

// 6 x 3: clear, opaque and half-clear pixels of distinct colours.
Image picture() {
    Image img;
    img.width = 6;
    img.height = 3;
    for (int i = 0; i < 18; ++i) {
        const uint8_t alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 128;
        img.rgba.insert(img.rgba.end(), {uint8_t(10 * i), uint8_t(200 - i), uint8_t(7 * i), alpha});
    }
    return img;
}

SdlTexture& sdlOf(Texture* t) {
    return *static_cast<SdlTexture*>(t);
}

// Whether two software textures hold the same pixels and runs.
void expectSame(Texture* a, Texture* b) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getPixelsWide(), b->getPixelsWide());
    ASSERT_EQ(a->getPixelsHigh(), b->getPixelsHigh());
    EXPECT_EQ(a->isOpaque(), b->isOpaque());
    const PixelSheet sa = sdlOf(a).sheet(), sb = sdlOf(b).sheet();
    const size_t n = static_cast<size_t>(a->getPixelsWide()) * a->getPixelsHigh();
    EXPECT_EQ(std::memcmp(sa.pixels, sb.pixels, n * 4), 0);
    for (int y = 0; y < a->getPixelsHigh(); ++y)
        for (int x = 0; x < a->getPixelsWide(); ++x)
            EXPECT_EQ(sa.runs->kindOf(x, y, 1, 1), sb.runs->kindOf(x, y, 1, 1)) << x << "," << y;
}

class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest() : files(dir.path()) { EXPECT_TRUE(picture().savePng(dir.path("p.png"))); }
    TempDir dir;
    Files files;
};

}  // namespace

// In both byte orders, a page loaded on a thread (or prepared elsewhere) becomes the texture made from the
// decoded pixels on the spot, in the target's order with the runs of its own pixels.
TEST_F(TextureCacheTest, PicturesLoadedAheadBecomeTheTexturesMadeOnTheSpot) {
    for (uint32_t format : {SdlRenderer::kSurfaceFormat, uint32_t(SDL_PIXELFORMAT_ARGB8888)}) {
        std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForSurface(8, 8, format);
        ASSERT_TRUE(renderer);
        TextureCache textures(files, *renderer);
        RefPtr<Texture> direct = renderer->createTexture(picture());
        textures.startLoading("p.png");
        Texture* loaded = textures.addImage("p.png");
        expectSame(direct.get(), loaded);
        EXPECT_EQ(textures.addImage("p.png"), loaded);
        Texture* prepared = textures.addPrepared(textures.prepare("p.png"), "again");
        expectSame(direct.get(), prepared);
        // One of the pixels, as the target keeps it.
        const uint8_t* first = reinterpret_cast<const uint8_t*>(sdlOf(loaded).sheet().pixels) + 4;
        const bool rgba = format == SdlRenderer::kSurfaceFormat;
        EXPECT_EQ(first[rgba ? 0 : 2], 10);
        EXPECT_EQ(first[rgba ? 2 : 0], 7);
        EXPECT_EQ(first[3], 255);
    }
}

TEST_F(TextureCacheTest, MissingOrForeignPicturesMakeNoTexture) {
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForSurface(8, 8);
    std::unique_ptr<SdlRenderer> other = SdlRenderer::createForSurface(8, 8);
    ASSERT_TRUE(renderer && other);
    TextureCache textures(files, *renderer);
    textures.startLoading("missing.png");
    EXPECT_EQ(textures.addImage("missing.png"), nullptr);
    EXPECT_EQ(textures.addPrepared(nullptr, "none"), nullptr);
    EXPECT_FALSE(renderer->createTextureFrom(other->prepareImage(picture())));
    NullRenderer null;
    EXPECT_FALSE(null.createTextureFrom(renderer->prepareImage(picture())));
    EXPECT_FALSE(renderer->createTextureFrom(null.prepareImage(picture())));
    Image damaged = picture();
    damaged.rgba.pop_back();
    EXPECT_FALSE(renderer->prepareImage(damaged));
    // A load still running when the cache goes, or is cleared, is waited for.
    textures.startLoading("p.png");
    textures.clear();
    EXPECT_EQ(textures.get("p.png"), nullptr);
    textures.startLoading("p.png");
}
