/*
 * Draws sprites into a RenderQueue and compares the resulting quads with values worked out by
 * hand. The fixture writes a small picture and a sheet naming one frame in it, then installs an
 * engine that finds both by name. A sprite takes its size and texture coordinates from its frame,
 * and draw adds the transform, colour, blend mode and order. No window is needed, as the tests
 * read the queue itself.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/formats/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/TempDir.h"

using namespace engine;
using torvek::test::TempDir;

namespace {

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Image page;
        page.width = 64;
        page.height = 32;
        // Four bytes per pixel, 64 * 32 * 4 = 8192 in all; savePng needs the buffer to match the
        // width and height.
        page.rgba.assign(64 * 32 * 4, 200);
        ASSERT_TRUE(page.savePng(dir.path("page.png")));
        dir.write(
            "sheet.plist",
            plist::serialize(ValueMap{
                {"frames", Value(ValueMap{{"torvekManLeft1.png", Value(ValueMap{{"x", Value(4)},
                                                                                {"y", Value(2)},
                                                                                {"width", Value(34)},
                                                                                {"height", Value(30)}})}})},
                {"metadata", Value(ValueMap{{"textureFileName", Value("page.png")}})}}));
        Engine::Config config;
        config.resourceRoot = dir.path();
        config.writablePath = dir.path("data");
        Engine::install(std::move(config));
        // The sheet can be loaded only now: its name is resolved against the resource root of the
        // engine just installed, and both files are already on disk.
        ASSERT_TRUE(Engine::get().frames().addSpriteFramesWithFile("sheet.plist"));
    }
    // Runs before the fixture's members are destroyed, so the engine is gone before its resource
    // directory is.
    void TearDown() override { Engine::uninstall(); }

    TempDir dir;
    RenderQueue queue;
    // Scale x by 2, then move to (100, 50).
    const Affine transform{2, 0, 0, 1, 100, 50};
};

void expectUv(const DrawQuad& q, float u0, float v0, float u1, float v1) {
    // Corners: bottom-left, bottom-right, top-right, top-left; v0 is the picture's top row.
    EXPECT_EQ(q.uv[0], Vec2(u0, v1));
    EXPECT_EQ(q.uv[1], Vec2(u1, v1));
    EXPECT_EQ(q.uv[2], Vec2(u1, v0));
    EXPECT_EQ(q.uv[3], Vec2(u0, v0));
}

}  // namespace

TEST_F(SpriteTest, DrawsOneQuadOfItsFrameThroughTheWorldTransform) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("torvekManLeft1.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(34, 30));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setColor(Color3B(10, 20, 30));
    s->setBlendFunc(BlendFunc::Additive);
    s->setGlobalZOrder(4);
    // The opacity scales alpha: 255 * 0.5 = 127.5, which is expected as 128 below.
    s->draw(queue, transform, 0.5f);
    ASSERT_EQ(queue.size(), 1u);
    const DrawQuad& q = queue[0];
    EXPECT_EQ(q.texture, Engine::get().frames().getSpriteFrameByName("torvekManLeft1.png")->getTexture());
    // The quad starts at the local origin whatever the anchor is. Its far corner (34, 30) maps to
    // x = 2 * 34 + 100 = 168 and y = 30 + 50 = 80.
    EXPECT_EQ(q.pos[0], Vec2(100, 50));
    EXPECT_EQ(q.pos[1], Vec2(168, 50));
    EXPECT_EQ(q.pos[2], Vec2(168, 80));
    EXPECT_EQ(q.pos[3], Vec2(100, 80));
    // The frame spans pixels 4 to 4 + 34 = 38 of 64 across and 2 to 2 + 30 = 32 of 32 down, so v
    // ends at exactly 1.
    expectUv(q, 4 / 64.f, 2 / 32.f, 38 / 64.f, 1.f);
    EXPECT_EQ(q.color, Color4B(10, 20, 30, 128));
    EXPECT_EQ(q.blend, BlendFunc::Additive);
    EXPECT_EQ(q.globalZ, 4.f);
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinatesNotCorners) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("torvekManLeft1.png");
    ASSERT_TRUE(s);
    const float u0 = 4 / 64.f, u1 = 38 / 64.f, v0 = 2 / 32.f, v1 = 1.f;
    struct Case {
        bool x, y;
        float u0, v0, u1, v1;
    };
    // A flipped axis has its two ends exchanged: flipping x passes 38/64 as u0 and 4/64 as u1,
    // while v stays as it was.
    const Case cases[] = {
        {true, false, u1, v0, u0, v1}, {false, true, u0, v1, u1, v0}, {true, true, u1, v1, u0, v0}};
    for (const Case& c : cases) {
        // The queue is shared by the cases; without clearing it, index 0 would still be the first
        // case's quad.
        queue.clear();
        s->setFlippedX(c.x);
        s->setFlippedY(c.y);
        s->draw(queue, transform, 1.f);
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].pos[0], Vec2(100, 50));
        expectUv(queue[0], c.u0, c.v0, c.u1, c.v1);
        EXPECT_EQ(queue[0].color.a, 255);
    }
}

TEST_F(SpriteTest, EmptyOrUnknownPicturesDrawNothing) {
    RefPtr<Sprite> empty = Sprite::create();
    // A sprite made without a picture is a valid object that adds no quad, whereas the factories
    // below return null when their picture can't be found.
    empty->draw(queue, transform, 1.f);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nothing.png"));
    EXPECT_FALSE(Sprite::create("absent.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrame(nullptr));
    EXPECT_FALSE(Sprite::createWithTexture(nullptr));

    // A null or unknown frame leaves the sprite showing what it showed.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("torvekManLeft1.png");
    SpriteFrame* shown = s->getSpriteFrame();
    s->setSpriteFrame("nothing.png");
    // The cast selects the overload taking a frame pointer, apart from the one by name used just
    // above.
    s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(s->isFrameDisplayed(shown));
    EXPECT_FALSE(empty->initWithSpriteFrameName("nothing.png"));
}

TEST_F(SpriteTest, ImageFileSpriteShowsTheWholePicture) {
    RefPtr<Sprite> s = Sprite::create("page.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    // With the identity transform the corners equal the local ones, so the far corner is the
    // picture's size, one point per pixel.
    s->draw(queue, Affine::identity(), 1.f);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].pos[2], Vec2(64, 32));
    expectUv(queue[0], 0, 0, 1, 1);

    // Switching to a frame resizes the content to it.
    s->setSpriteFrame("torvekManLeft1.png");
    EXPECT_EQ(s->getContentSize(), Size(34, 30));
}
