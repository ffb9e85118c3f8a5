#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// 200 x 240 pixels for the 800 x 480 design area: x shrinks by 4, y by 2.
constexpr int kW = 200, kH = 240;
const Color4B kClear(0, 0, 200, 255);

Image pixels(int w, int h, std::initializer_list<Color4B> colours) {
    Image img;
    img.width = w;
    img.height = h;
    for (const Color4B& c : colours) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return img;
}

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

DrawQuad fill(float x, float y, float w, float h, Color4B c, BlendFunc blend = BlendFunc::AlphaStraight,
              const Texture* tex = nullptr) {
    DrawQuad q;
    q.texture = tex;
    q.pos[0] = Vec2(x, y);
    q.pos[1] = Vec2(x + w, y);
    q.pos[2] = Vec2(x + w, y + h);
    q.pos[3] = Vec2(x, y + h);
    q.uv[0] = Vec2(0, 1);
    q.uv[1] = Vec2(1, 1);
    q.uv[2] = Vec2(1, 0);
    q.uv[3] = Vec2(0, 0);
    q.color = c;
    q.blend = blend;
    return q;
}

class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = SdlRenderer::createForSurface(kW, kH);
        ASSERT_TRUE(renderer);
        // 4 x 4 texels in 2 x 2 blocks: top red, green; bottom blue, white.
        quadrants =
            renderer->createTexture(pixels(4, 4,
                                           {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen, kBlue,
                                            kBlue, kWhite, kWhite, kBlue, kBlue, kWhite, kWhite}));
        ASSERT_TRUE(quadrants);
    }

    void draw() {
        renderer->drawFrame(queue, kClear);
        ASSERT_TRUE(renderer->readPixels(frame));
        ASSERT_EQ(frame.width, kW);
        ASSERT_EQ(frame.height, kH);
    }
    // The pixel at (x, y), counted from the output's top-left.
    Color4B at(int x, int y) const {
        const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    void expectNear(const Color4B& got, const Color4B& want, const char* what) const {
        EXPECT_LE(std::abs(got.r - want.r), 2) << what;
        EXPECT_LE(std::abs(got.g - want.g), 2) << what;
        EXPECT_LE(std::abs(got.b - want.b), 2) << what;
    }

    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Texture> quadrants;
    RenderQueue queue;
    Image frame;
};

}  // namespace

TEST_F(SdlRendererTest, SpriteIsStretchedExactFitWithItsTopRowUp) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrants);
    // The 4 x 4 picture over the design area's top-right quarter: (400, 240) to (800, 480).
    sprite->draw(queue, Affine{100, 0, 0, 60, 400, 240}, 1.f);
    draw();
    EXPECT_EQ(at(101, 1), kRed);
    EXPECT_EQ(at(198, 1), kGreen);
    EXPECT_EQ(at(101, 118), kBlue);
    EXPECT_EQ(at(198, 118), kWhite);
    EXPECT_EQ(at(149, 59), kRed);
    EXPECT_EQ(at(150, 60), kWhite);
    EXPECT_EQ(at(98, 1), kClear);
    EXPECT_EQ(at(101, 121), kClear);
    EXPECT_EQ(at(10, 200), kClear);
}

TEST_F(SdlRendererTest, FlippedSpriteMirrorsThePicture) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrants);
    sprite->setFlippedX(true);
    sprite->draw(queue, Affine{200, 0, 0, 120, 0, 0}, 1.f);
    draw();
    EXPECT_EQ(at(10, 10), kGreen);
    EXPECT_EQ(at(190, 10), kRed);
    EXPECT_EQ(at(10, 230), kWhite);
    EXPECT_EQ(at(190, 230), kBlue);

    queue.clear();
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    sprite->draw(queue, Affine{200, 0, 0, 120, 0, 0}, 1.f);
    draw();
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(190, 230), kGreen);
}

TEST_F(SdlRendererTest, BlendFunctionsCombineWithWhatIsBelow) {
    // Half-transparent red over the blue clear colour, once per blend, side by side.
    RefPtr<Texture> premultipliedRed = renderer->createTexture(pixels(1, 1, {Color4B(128, 0, 0, 128)}));
    ASSERT_TRUE(premultipliedRed);
    const Color4B halfRed(255, 0, 0, 128);
    queue.push(fill(0, 0, 200, 480, halfRed, BlendFunc::AlphaStraight));
    queue.push(fill(200, 0, 200, 480, halfRed, BlendFunc::Additive));
    queue.push(fill(400, 0, 200, 480, kWhite, BlendFunc::AlphaPremultiplied, premultipliedRed));
    queue.push(fill(600, 0, 200, 480, halfRed, BlendFunc::AlphaPremultiplied));
    draw();
    expectNear(at(25, 120), Color4B(128, 0, 100, 255), "straight");
    expectNear(at(75, 120), Color4B(128, 0, 200, 255), "additive");
    if (renderer->supportsPremultipliedBlend())
        expectNear(at(125, 120), Color4B(128, 0, 100, 255), "premultiplied");
    else
        expectNear(at(125, 120), Color4B(64, 0, 100, 255), "premultiplied drawn as straight");
    // A fill colour with opacity is the same either way.
    expectNear(at(175, 120), Color4B(128, 0, 100, 255), "premultiplied fill");
}

TEST_F(SdlRendererTest, HigherGlobalZIsDrawnOnTopAndEqualZKeepsTreeOrder) {
    DrawQuad red = fill(0, 0, 400, 480, kRed);
    red.globalZ = 2;
    DrawQuad green = fill(0, 0, 800, 480, kGreen);
    green.globalZ = 1;
    DrawQuad white = fill(200, 0, 600, 480, kWhite);
    white.globalZ = 1;
    queue.push(red);
    queue.push(green);
    queue.push(white);
    queue.sort();
    draw();
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(90, 10), kRed);
    EXPECT_EQ(at(110, 10), kWhite);
    EXPECT_EQ(at(40, 230), kRed);
    EXPECT_EQ(at(190, 230), kWhite);
}

TEST_F(SdlRendererTest, MixedRunsOfQuadsAllLand) {
    // Eight columns switching between a texture, untextured fills and tints, so that runs of the same
    // texture and blend start and end everywhere; drawn twice to go through the kept buffers again.
    RefPtr<Texture> white = renderer->createTexture(pixels(1, 1, {kWhite}));
    ASSERT_TRUE(white);
    const Color4B colours[8] = {kRed, kRed, kGreen, kBlue, kBlue, kWhite, kGreen, kRed};
    const bool textured[8] = {true, false, false, true, true, true, false, true};
    for (int i = 0; i < 8; ++i)
        queue.push(fill(100.f * i, 0, 100, 480, colours[i], BlendFunc::AlphaStraight,
                        textured[i] ? white.get() : nullptr));
    for (int pass = 0; pass < 2; ++pass) {
        draw();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(at(25 * i + 12, 100), colours[i]) << "column " << i << " pass " << pass;
            EXPECT_EQ(at(25 * i + 1, 238), colours[i]) << "column " << i << " pass " << pass;
        }
    }
}

TEST_F(SdlRendererTest, OpacityFadesAQuad) {
    RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrants);
    sprite->draw(queue, Affine{200, 0, 0, 120, 0, 0}, 0.5f);
    draw();
    expectNear(at(190, 230), Color4B(128, 128, 228, 255), "half white over blue");
}

TEST(SdlRendererSurfaceTest, RefusesBadSizesAndOutlivingTexturesAreSafe) {
    EXPECT_FALSE(SdlRenderer::createForSurface(0, 10));
    EXPECT_FALSE(SdlRenderer::createForSurface(10, -1));
    EXPECT_FALSE(SdlRenderer::createForWindow(nullptr));
    RefPtr<Texture> kept;
    {
        auto r = SdlRenderer::createForSurface(8, 8);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->createTexture(Image()));
        Image bad = pixels(2, 2, {kRed});
        EXPECT_FALSE(r->createTexture(bad));
        kept = r->createTexture(pixels(1, 1, {kRed}));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->getPixelsWide(), 1);
    }
    kept.reset();
}
