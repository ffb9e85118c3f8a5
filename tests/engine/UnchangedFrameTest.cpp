/*
 * Checks when the stage draws a frame and when it skips one because nothing changed. The fixture
 * lets a small scene settle; its tests then step single frames and read the stage's counters
 * around each step. Further down, a bare Stage runs on a counting renderer to show which frames
 * must be whole, and two textures made one after the other are compared by serial. A change is
 * used up by the frame that draws it, so each check must start from a scene that stands still.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "support/TestApp.h"

using namespace engine;
using torvek::test::TestApp;

namespace {

// A scene of a sprite and a text, stepped until it stands still; each case then changes one thing.
class UnchangedFrameTest : public ::testing::Test {
  protected:
    UnchangedFrameTest() {
        scene = Scene::create();
        Image pixels;
        pixels.width = pixels.height = 4;
        // Four bytes a pixel, so 4 x 4 pixels take 64 bytes; the buffer has to agree with width
        // and height.
        pixels.rgba.assign(4 * 4 * 4, 200);
        texture = app.engine().renderer().createTexture(pixels);
        sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(100, 100);
        scene->addChild(sprite.get());
        label = Label::createWithTTF("12", "HoboStd.ttf", 18);
        label->setPosition(300, 300);
        scene->addChild(label.get());
        app.runScene(scene.get());
        // Uses up the drawing of the new scene itself. Without these steps a test's first
        // nextFrameDrawn() would be true before the test had changed anything.
        app.step(2);
    }
    Stage& stage() { return app.stage(); }
    // Steps one frame; true when the stage drew it.
    bool nextFrameDrawn() {
        // The counter only adds up over the stage's life, so its growth across this single step is
        // what tells.
        const uint64_t before = stage().getFramesDrawn();
        app.step();
        return stage().getFramesDrawn() > before;
    }

    // Declared first and so destroyed last: the references below are released while the engine
    // still exists.
    TestApp app;
    RefPtr<Scene> scene;
    RefPtr<Texture> texture;
    RefPtr<Sprite> sprite;
    RefPtr<Label> label;
};

TEST_F(UnchangedFrameTest, AFrameThatChangedNothingIsNotDrawn) {
    ASSERT_NE(label->getString(), "");
    // The fixture's own steps may already have been counted, so the test measures from here: two
    // still frames must add exactly 2.
    const uint64_t unchanged = stage().getFramesUnchanged();
    EXPECT_FALSE(nextFrameDrawn());
    EXPECT_FALSE(nextFrameDrawn());
    EXPECT_EQ(stage().getFramesUnchanged(), unchanged + 2);
    // Setting what a node already has is no change either.
    sprite->setPosition(100, 100);
    label->setString("12");
    EXPECT_FALSE(nextFrameDrawn());
}

TEST_F(UnchangedFrameTest, EachKindOfChangeMakesTheNextFrameDrawn) {
    RefPtr<Sprite> added;
    // The cases share one scene and run in this order, each building on the earlier ones: "shown
    // again" needs the node hidden before it, and "removed" needs the one that was added. Moved
    // elsewhere, such a case might change nothing and fail.
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"a node moved", [&] { sprite->setPosition(101, 100); }},
        {"a node scaled", [&] { sprite->setScale(2); }},
        {"a node faded", [&] { sprite->setOpacity(100); }},
        {"a node tinted", [&] { sprite->setColor(Color3B(255, 0, 0)); }},
        {"a node hidden", [&] { sprite->setVisible(false); }},
        {"a node shown again", [&] { sprite->setVisible(true); }},
        {"a node put in another layer", [&] { sprite->setGlobalZOrder(5); }},
        {"a label's text changed", [&] { label->setString("34"); }},
        {"a node added",
         [&] {
             added = Sprite::createWithTexture(texture.get());
             added->setPosition(200, 200);
             scene->addChild(added.get());
         }},
        {"a node removed", [&] { added->removeFromParent(); }},
        {"a key", [&] { stage().getEventDispatcher().dispatchKey(KeyCode::Unknown, true); }},
        {"a touch",
         [&] {
             // The point is far from the sprite and the label, and no node is altered here: input
             // alone is enough to have the next frame drawn.
             Touch t;
             t.id = 1;
             t.location = Vec2(700, 50);
             stage().getEventDispatcher().dispatchTouches(EventDispatcher::TouchPhase::Began, {t});
         }},
        {"the output resized", [&] { stage().setFrameSize(Size(1200, 720)); }},
        {"a redraw asked for", [&] { stage().requestRedraw(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Stops the whole test, since a frame drawn for an earlier change would make the next
        // check pass for the wrong reason.
        ASSERT_FALSE(nextFrameDrawn()) << "the scene stands still before the change";
        c.make();
        EXPECT_TRUE(nextFrameDrawn());
        EXPECT_FALSE(nextFrameDrawn()) << "and only that frame";
    }
}

TEST_F(UnchangedFrameTest, AFrameOfARunningActionIsDrawnWhenItMovedSomething) {
    // Only x changes, from 100 to 160, so comparing x is enough. Ten steps outlast the 0.1 s, so
    // the loop sees moving frames as well as still ones after the end.
    sprite->runAction(MoveTo::create(0.1f, Vec2(160, 100)));
    int moved = 0;
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        const Vec2 before = sprite->getPosition();
        const bool drawn = nextFrameDrawn();
        const bool changed = sprite->getPosition().x != before.x;
        EXPECT_EQ(drawn, changed);
        moved += changed ? 1 : 0;
    }
    // Without this the loop would also pass if the sprite never moved, as drawn and changed would
    // both be false in each frame.
    EXPECT_GE(moved, 5);
    EXPECT_EQ(sprite->getPosition().x, 160);
    // An action that keeps the look (a wait) draws nothing.
    sprite->runAction(Delay::create(0.2f));
    EXPECT_FALSE(nextFrameDrawn());
}

// A renderer that counts what it is asked to do.
class CountingRenderer : public NullRenderer {
  public:
    void drawFrame(const RenderQueue& queue, const Color4B& clear) override {
        ++frames;
        NullRenderer::drawFrame(queue, clear);
    }
    // Counts requests for a whole frame, separately from the frames drawn.
    void invalidate() override { ++wholeFrames; }
    int frames = 0;
    int wholeFrames = 0;
};

TEST(StageRedrawTest, AnUncoveredOrResizedOutputGetsItsNextFrameWhole) {
    // Declared before the stage, which keeps a pointer to it, so that it outlives the stage.
    CountingRenderer renderer;
    Stage stage;
    stage.setRenderer(&renderer);
    stage.runWithScene(Scene::create().get());
    stage.step(1 / 60.0f);
    stage.step(1 / 60.0f);
    EXPECT_EQ(renderer.frames, 1) << "the second frame changed nothing";
    stage.requestRedraw();
    stage.step(1 / 60.0f);
    stage.setFrameSize(Size(400, 240));
    stage.step(1 / 60.0f);
    stage.step(1 / 60.0f);
    // Five steps, three drawings: the new scene, the requested redraw and the resize. The second
    // and the fifth step find nothing changed.
    EXPECT_EQ(renderer.frames, 3);
    EXPECT_EQ(renderer.wholeFrames, 2) << "each told to compose and present the whole output";
    stage.reset();
}

TEST(TextureSerialTest, ATextureMadeAfterAnotherIsToldApartEvenAtTheSameAddress) {
    NullRenderer renderer;
    Image pixels;
    pixels.width = pixels.height = 2;
    pixels.rgba.assign(2 * 2 * 4, 255);
    RefPtr<Texture> first = renderer.createTexture(pixels);
    const uint64_t firstSerial = first->getSerial();
    // Drops the test's reference so that the next texture may get the same memory. The serial was
    // saved as a number beforehand because the object may be gone now.
    first = nullptr;
    RefPtr<Texture> second = renderer.createTexture(pixels);
    EXPECT_NE(second->getSerial(), firstSerial);
}

}  // namespace
