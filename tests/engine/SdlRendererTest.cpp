#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShelfAtlas.h"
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

// A quad running off the output is cut to it: what shows is the part of the picture that lies there.
TEST_F(SdlRendererTest, QuadsRunningOffTheOutputShowTheirVisiblePart) {
    struct Case {
        float x, y, w, h;  // design points; the picture's quarters are a quarter of the quad each
        int px, py;        // an output pixel
        Color4B want;
    } cases[] = {
        {-400, 0, 800, 480, 10, 10, kGreen},    // the left half off: the right half shows
        {-400, 0, 800, 480, 10, 230, kWhite},   //
        {400, 0, 800, 480, 190, 10, kRed},      // the right half off
        {0, 240, 800, 480, 10, 110, kBlue},     // the top half off: the bottom half shows
        {0, -240, 800, 480, 190, 130, kGreen},  // the bottom half off
        {-400, -240, 1600, 960, 10, 10, kRed},  // the middle of a picture four times the output
        {-400, -240, 1600, 960, 190, 230, kWhite},
        {-900, 0, 800, 480, 10, 10, kClear},  // wholly off: nothing
    };
    for (const Case& c : cases) {
        queue.clear();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(quadrants);
        sprite->draw(queue, Affine{c.w / 4, 0, 0, c.h / 4, c.x, c.y}, 1.f);
        draw();
        EXPECT_EQ(at(c.px, c.py), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// What a later opaque picture covers is left out, and only that: the parts beside the cover show, and a
// cover drawn first hides nothing.
TEST_F(SdlRendererTest, OpaqueCoversHideOnlyWhatLiesUnderThem) {
    RefPtr<Texture> opaque = renderer->createTexture(pixels(1, 1, {kWhite}));
    RefPtr<Texture> seeThrough = renderer->createTexture(pixels(1, 1, {Color4B(255, 255, 255, 254)}));
    ASSERT_TRUE(opaque && seeThrough);
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(seeThrough->isOpaque());
    // Under: red over the whole output; over it a cover with a margin on every side.
    queue.push(fill(0, 0, 800, 480, kRed, BlendFunc::AlphaStraight, opaque.get()));
    queue.push(fill(100, 100, 600, 280, kGreen, BlendFunc::AlphaStraight, opaque.get()));
    // A see-through picture hides nothing; one drawn after the cover shows over it.
    queue.push(fill(700, 0, 100, 480, kBlue, BlendFunc::AlphaStraight, seeThrough.get()));
    queue.push(fill(200, 200, 100, 100, kWhite, BlendFunc::AlphaStraight, opaque.get()));
    draw();
    EXPECT_EQ(at(100, 120), kGreen);
    EXPECT_EQ(at(5, 120), kRed) << "left of the cover";
    EXPECT_EQ(at(100, 5), kRed) << "above it";
    EXPECT_EQ(at(100, 235), kRed) << "below it";
    EXPECT_EQ(at(24, 120), kRed);
    EXPECT_EQ(at(25, 120), kGreen);
    EXPECT_EQ(at(190, 120).b, 254) << "see-through over the cover";
    EXPECT_EQ(at(60, 120), kWhite);
}

// Parts drawn scaled, mirrored, tinted or faded the same way frame after frame are made once and copied
// from then on: a scaled, faded part looks as it did when SDL scaled it each frame, and a mirrored, tinted
// one shows each texel mirrored and tinted (no texel doubled or lost, as SDL's triangles may).
TEST_F(SdlRendererTest, RepeatedSlowPartsAreMadeOnceAsTheyShow) {
    Image picture;
    picture.width = picture.height = 8;
    auto texel = [](int i, int j) {
        return Color4B(static_cast<uint8_t>((j * 8 + i) * 4), static_cast<uint8_t>(255 - i * 20),
                       static_cast<uint8_t>(j * 30), static_cast<uint8_t>((i + j) % 3 ? 255 : 128));
    };
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const Color4B c = texel(i, j);
            picture.rgba.insert(picture.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    RefPtr<Texture> texture = renderer->createTexture(picture);
    ASSERT_TRUE(texture);
    RefPtr<Sprite> scaled = Sprite::createWithTexture(texture);
    RefPtr<Sprite> mirrored = Sprite::createWithTexture(texture);
    mirrored->setFlippedX(true);
    mirrored->setColor(Color3B(200, 120, 255));
    // Over a black output: 74 x 92 pixels at (3, 136); 8 x 8 pixels, one to one, at (150, 82).
    const Color4B black(0, 0, 0, 255);
    auto drawBoth = [&] {
        queue.clear();
        scaled->draw(queue, Affine{37, 0, 0, 23, 13, 17}, 0.8f);
        mirrored->draw(queue, Affine{4, 0, 0, 2, 600, 300}, 1.f);
        renderer->drawFrame(queue, black);
        ASSERT_TRUE(renderer->readPixels(frame));
    };
    drawBoth();
    const Image first = frame;
    // Every frame, before the parts are made (30 frames), as they are and from then on.
    int worst = 0;
    for (int f = 0; f < 60; ++f) {
        drawBoth();
        for (int y = 130; y < 240; ++y)
            for (int x = 0; x < 90; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t k = (static_cast<size_t>(y) * kW + x) * 4 + c;
                    worst = std::max(worst, std::abs(frame.rgba[k] - first.rgba[k]));
                }
    }
    EXPECT_LE(worst, 2) << "the scaled, faded part as SDL drew it (blending may round a step apart)";
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const Color4B t = texel(7 - i, j);
            const Color4B want(static_cast<uint8_t>(t.r * 200 / 255 * t.a / 255),
                               static_cast<uint8_t>(t.g * 120 / 255 * t.a / 255),
                               static_cast<uint8_t>(t.b * t.a / 255), 255);
            expectNear(at(150 + i, 82 + j), want, "mirrored and tinted");
        }
}

namespace {

// A frame of every kind of rectangle the software renderer composes itself: an opaque background scaled
// up, a picture of every alpha one to one, the same tinted, faded, scaled, mirrored and added, and fills.
struct ComposedScene {
    Image background, sprite;
    RefPtr<Texture> backgroundTexture, spriteTexture;

    ComposedScene() {
        background.width = 20, background.height = 12;
        for (int i = 0; i < 20 * 12; ++i)
            background.rgba.insert(
                background.rgba.end(),
                {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 255});
        sprite.width = 13, sprite.height = 9;
        for (int i = 0; i < 13 * 9; ++i) {
            const int band = i % 13 / 3;
            const uint8_t a = band == 0 ? 0 : band == 1 ? 255 : static_cast<uint8_t>(i * 37 % 256);
            sprite.rgba.insert(sprite.rgba.end(),
                               {static_cast<uint8_t>(255 - i * 2), static_cast<uint8_t>(i * 5),
                                static_cast<uint8_t>(i * 11), a});
        }
    }
    void make(Renderer& r) {
        backgroundTexture = r.createTexture(background);
        spriteTexture = r.createTexture(sprite);
    }
    // Quads in design points of the 800 x 480 area; the picture sits at whole pixels of a 200 x 240 output.
    void queueInto(RenderQueue& q) const {
        q.clear();
        q.push(fill(0, 0, 800, 480, kWhite, BlendFunc::AlphaStraight, backgroundTexture.get()));
        const Texture* t = spriteTexture.get();
        q.push(fill(40, 300, 52, 18, kWhite, BlendFunc::AlphaStraight, t));
        q.push(fill(120, 300, 52, 18, Color4B(200, 90, 255, 255), BlendFunc::AlphaStraight, t));
        q.push(fill(200, 300, 52, 18, Color4B(255, 255, 255, 140), BlendFunc::AlphaStraight, t));
        q.push(fill(40, 100, 300, 140, Color4B(255, 255, 255, 230), BlendFunc::AlphaStraight, t));
        q.push(fill(400, 100, 96, 50, kWhite, BlendFunc::Additive, t));
        q.push(fill(500, 200, 200, 100, Color4B(20, 200, 40, 100)));
        DrawQuad mirrored = fill(600, 20, 52, 18, kWhite, BlendFunc::AlphaStraight, t);
        std::swap(mirrored.uv[0], mirrored.uv[1]);
        std::swap(mirrored.uv[2], mirrored.uv[3]);
        q.push(mirrored);
    }
};

int worstDifference(const Image& a, const Image& b, bool withAlpha = true) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (withAlpha || i % 4 != 3) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    return worst;
}

}  // namespace

// The frame the renderer composes itself is the one SDL's own software blits draw from the same quads.
TEST_F(SdlRendererTest, ComposedFrameIsTheOneSdlDraws) {
    ComposedScene scene;
    scene.make(*renderer);
    scene.queueInto(queue);
    draw();
    ASSERT_TRUE(renderer->composedLastFrame());

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    auto upload = [&](const Image& img) {
        SDL_Texture* t =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
        return t;
    };
    SDL_Texture* background = upload(scene.background);
    SDL_Texture* sprite = upload(scene.sprite);
    SDL_Texture* white = upload(pixels(1, 1, {kWhite}));
    SDL_SetRenderDrawColor(sdl, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderClear(sdl);
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, background, nullptr, nullptr);
    auto copy = [&](SDL_Texture* t, SDL_Rect dst, Color4B c, SDL_BlendMode blend, SDL_RendererFlip flip) {
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        SDL_RenderCopyEx(sdl, t, nullptr, &dst, 0, nullptr, flip);
    };
    // Design points to output pixels: x / 4, y flipped and / 2.
    copy(sprite, {10, 81, 13, 9}, kWhite, SDL_BLENDMODE_BLEND, SDL_FLIP_NONE);
    copy(sprite, {30, 81, 13, 9}, Color4B(200, 90, 255, 255), SDL_BLENDMODE_BLEND, SDL_FLIP_NONE);
    copy(sprite, {50, 81, 13, 9}, Color4B(255, 255, 255, 140), SDL_BLENDMODE_BLEND, SDL_FLIP_NONE);
    copy(sprite, {10, 120, 75, 70}, Color4B(255, 255, 255, 230), SDL_BLENDMODE_BLEND, SDL_FLIP_NONE);
    copy(sprite, {100, 165, 24, 25}, kWhite, SDL_BLENDMODE_ADD, SDL_FLIP_NONE);
    copy(white, {125, 90, 50, 50}, Color4B(20, 200, 40, 100), SDL_BLENDMODE_BLEND, SDL_FLIP_NONE);
    copy(sprite, {150, 221, 13, 9}, kWhite, SDL_BLENDMODE_BLEND, SDL_FLIP_HORIZONTAL);
    Image viaSdl;
    viaSdl.width = kW, viaSdl.height = kH;
    viaSdl.rgba.resize(static_cast<size_t>(kW) * kH * 4);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, viaSdl.rgba.data(), kW * 4), 0);
    for (SDL_Texture* t : {background, sprite, white}) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    // SDL 2.26's blits give the same bytes; another version may round a step apart.
    EXPECT_LE(worstDifference(frame, viaSdl), 2);
}

// A target in another byte order (or with no alpha) composes the same picture; one the renderer cannot
// compose into is drawn by SDL, and comes out the same within the target's precision.
TEST(SdlRendererSurfaceTest, TargetsOfOtherPixelFormatsShowTheSamePicture) {
    auto frameOf = [](uint32_t format, bool& composed) {
        auto r = SdlRenderer::createForSurface(kW, kH, format);
        EXPECT_TRUE(r);
        Image out;
        if (!r) return out;
        ComposedScene scene;
        scene.make(*r);
        RenderQueue queue;
        scene.queueInto(queue);
        r->drawFrame(queue, kClear);
        composed = r->composedLastFrame();
        EXPECT_TRUE(r->readPixels(out));
        return out;
    };
    bool composed = false;
    const Image rgba = frameOf(SDL_PIXELFORMAT_RGBA32, composed);
    EXPECT_TRUE(composed);
    EXPECT_EQ(worstDifference(frameOf(SDL_PIXELFORMAT_BGRA32, composed), rgba), 0);
    EXPECT_TRUE(composed);
    EXPECT_EQ(worstDifference(frameOf(SDL_PIXELFORMAT_XRGB8888, composed), rgba, false), 0);
    EXPECT_TRUE(composed);
    const Image rgb565 = frameOf(SDL_PIXELFORMAT_RGB565, composed);
    EXPECT_FALSE(composed);
    // Five or six bits a channel, rounded down at every blend, and SDL's triangles for the mirrored quad
    // (which may double or drop a texel): compare away from it.
    int worst = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t k = (static_cast<size_t>(y) * kW + x) * 4 + c;
                worst = std::max(worst, std::abs(rgb565.rgba[k] - rgba.rgba[k]));
            }
    EXPECT_LE(worst, 16);
}

// A window with SDL's software renderer is composed into its surface (of its own pixel format), and a
// resized window's new surface is followed: each frame is the one a surface of its size shows.
TEST(SdlRendererWindowTest, SoftwareWindowIsComposedIntoItsSurfaceAcrossResizes) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_TRUE(window);
    auto frameOf = [](Renderer& r, Image& out) {
        ComposedScene scene;
        scene.make(r);
        RenderQueue queue;
        scene.queueInto(queue);
        r.drawFrame(queue, kClear);
        return r.readPixels(out);
    };
    {
        auto r = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(r);
        for (int w : {kW, kW * 2 + 1, kW / 2}) {
            SDL_SetWindowSize(window, w, kH);
            SDL_PumpEvents();
            Image shown, want;
            ASSERT_TRUE(frameOf(*r, shown));
            EXPECT_TRUE(r->composedLastFrame());
            auto reference = SdlRenderer::createForSurface(w, kH);
            ASSERT_TRUE(reference && frameOf(*reference, want));
            EXPECT_EQ(worstDifference(shown, want, false), 0) << w << " pixels wide";
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ShelfAtlasTest, PlacesWithoutOverlapAndEmptiesWhenFull) {
    ShelfAtlas atlas(64, 32);
    struct Placed {
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    const int sizes[][2] = {{20, 10}, {20, 10}, {20, 8}, {30, 12}, {30, 12}, {10, 5}, {64, 4}};
    for (const auto& s : sizes) {
        int x = -1, y = -1;
        ASSERT_TRUE(atlas.place(s[0], s[1], x, y)) << s[0] << "x" << s[1];
        EXPECT_TRUE(x >= 0 && y >= 0 && x + s[0] <= 64 && y + s[1] <= 32);
        for (const Placed& p : placed)
            EXPECT_FALSE(x < p.x + p.w && p.x < x + s[0] && y < p.y + p.h && p.y < y + s[1]) << "overlap";
        placed.push_back({x, y, s[0], s[1]});
    }
    int x = 0, y = 0;
    EXPECT_FALSE(atlas.place(65, 1, x, y));
    EXPECT_FALSE(atlas.place(64, 32, x, y)) << "full";
    const uint32_t generation = atlas.generation();
    atlas.reset();
    EXPECT_EQ(atlas.generation(), generation + 1);
    EXPECT_TRUE(atlas.place(64, 32, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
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

// Only what changed is composed again, and it comes out as the whole frame would: a large scaled backdrop,
// faded, tinted, mirrored and scaled pictures that are made once after a while, and one small piece moving
// over them frame after frame.
TEST_F(SdlRendererTest, AFrameComposedInPartsMatchesTheWholeFrame) {
    std::vector<Color4B> texels;
    for (int i = 0; i < 16 * 16; ++i)
        texels.push_back(Color4B(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
                                 static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i % 3 ? 255 : 90 + i % 100)));
    Image picture;
    picture.width = picture.height = 16;
    for (const Color4B& c : texels) picture.rgba.insert(picture.rgba.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Texture> art = renderer->createTexture(picture);
    ASSERT_TRUE(art);
    auto frameOf = [&](float movingX, uint8_t fade) {
        queue.clear();
        queue.push(fill(0, 0, 800, 480, kWhite, BlendFunc::AlphaStraight, quadrants.get()));
        queue.push(fill(40, 40, 300, 200, Color4B(255, 255, 255, 200), BlendFunc::AlphaStraight, art.get()));
        DrawQuad mirrored =
            fill(400, 100, 160, 96, Color4B(200, 255, 120, 255), BlendFunc::AlphaStraight, art.get());
        std::swap(mirrored.uv[0], mirrored.uv[1]);
        std::swap(mirrored.uv[2], mirrored.uv[3]);
        queue.push(mirrored);
        queue.push(fill(600, 300, 64, 64, Color4B(255, 255, 255, fade), BlendFunc::AlphaStraight, art.get()));
        queue.push(fill(movingX, 150, 40, 40, kWhite, BlendFunc::AlphaStraight, art.get()));
        queue.sort();
    };
    for (int f = 0; f < 45; ++f) {
        SCOPED_TRACE(f);
        frameOf(20.0f + 8 * f, static_cast<uint8_t>(f < 20 ? 120 : 121));
        draw();
        if (f > 0) {
            ASSERT_FALSE(renderer->partsComposedLastFrame().empty());
            const PixelRect& part = renderer->partsComposedLastFrame()[0];
            EXPECT_LT(part.w * part.h, kW * kH / 4) << "only around what moved";
        }
        const Image parts = frame;
        renderer->invalidate();
        draw();
        ASSERT_EQ(renderer->partsComposedLastFrame().size(), 1u);
        EXPECT_EQ(renderer->partsComposedLastFrame()[0].w, kW);
        ASSERT_TRUE(parts.rgba == frame.rgba) << "the parts composed hold the pixels of the whole frame";
    }
    draw();
    EXPECT_TRUE(renderer->partsComposedLastFrame().empty()) << "nothing changed, nothing composed";
}
