/*
 * Checks how labels turn text into quads, both for bitmap fonts described by a .fnt file and for
 * TTF fonts. The fixture writes small fonts into a temporary directory and installs the engine
 * with that directory as its resource root, so the font paths in the tests are relative to it. The
 * tests then draw a label into a queue and compare the quads with positions worked out by hand.
 * Bitmap text gives one quad per known glyph, TTF text a single quad.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/render/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "support/TempDir.h"

using namespace engine;
using torvek::test::TempDir;

namespace {

const char* const kFont =
    "info face=\"digits\" size=20\n"
    "common lineHeight=24 base=20 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"font_number.png\"\n"
    "chars count=2\n"
    "char id=48 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0\n"
    "char id=49 x=10 y=0 width=6 height=20 xoffset=0 yoffset=4 xadvance=8 page=0\n";

// A TTF font: the game's own, else one from the system; the tests that need it are skipped without one.
std::string systemTtf() {
    for (const char* p :
         {TORVEK_RESOURCE_DIR "/HoboStd.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Image page;
        page.width = 64;
        page.height = 32;
        page.rgba.assign(64 * 32 * 4, 255);
        // Has to come before savePng, which fails when the target directory is missing.
        std::filesystem::create_directories(dir.path("fonts"));
        ASSERT_TRUE(page.savePng(dir.path("fonts/font_number.png")));
        dir.write("fonts/font_number.fnt", kFont);
        dir.write("fonts/broken.fnt", "common lineHeight=x\n");
        // Swaps the page name for a file that does not exist, so the description itself is still
        // well formed and only its picture is missing.
        dir.write("fonts/nopage.fnt", std::string(kFont).replace(std::string(kFont).find("font_number.png"),
                                                                 15, "absent_page.png"));
        dir.write("fonts/garbage.ttf", "definitely not a font");
        if (!systemTtf().empty()) std::filesystem::copy_file(systemTtf(), dir.path("fonts/text.ttf"));
        Engine::Config config;
        config.resourceRoot = dir.path();
        config.writablePath = dir.path("data");
        Engine::install(std::move(config));
    }
    // Runs once the labels local to the test body are gone, while the temporary directory still
    // exists.
    void TearDown() override { Engine::uninstall(); }

    // Draws into a cleared queue and copies the quads out. The result refers to the fixture's own
    // vector, so the next call overwrites what an earlier reference shows.
    const std::vector<DrawQuad>& drawn(Label& label, float opacity = 1.f) {
        queue.clear();
        label.draw(queue, Affine::identity(), opacity);
        quads.clear();
        for (size_t i = 0; i < queue.size(); ++i) quads.push_back(queue[i]);
        return quads;
    }

    TempDir dir;
    RenderQueue queue;
    std::vector<DrawQuad> quads;
};

// Corner 0 is the lower left and corner 2 the upper right, as y grows upwards.
void expectRect(const DrawQuad& q, float x, float y, float w, float h) {
    EXPECT_EQ(q.pos[0], Vec2(x, y));
    EXPECT_EQ(q.pos[2], Vec2(x + w, y + h));
}

}  // namespace

TEST_F(LabelTest, BitmapFontLaysOutGlyphsFromTheTopOfTheLine) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/font_number.fnt", "01");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(20, 24));
    const auto& quads = drawn(*label);
    ASSERT_EQ(quads.size(), 2u);
    // Glyph offsets count down from the top of the line while y grows upwards, so '0' lies at 24 -
    // 2 - 20 = 2 and '1' at 24 - 4 - 20 = 0. The x of '1' is the advance of '0', 12.
    expectRect(quads[0], 1, 2, 10, 20);
    expectRect(quads[1], 12, 0, 6, 20);
    // Texture rows count from the top, so the lower-left corner takes v = 20 / 32 and the
    // upper-right one v = 0.
    EXPECT_EQ(quads[0].uv[0], Vec2(0, 20 / 32.f));
    EXPECT_EQ(quads[0].uv[2], Vec2(10 / 64.f, 0));
    EXPECT_EQ(quads[1].uv[2], Vec2(16 / 64.f, 0));
    EXPECT_NE(quads[0].texture, nullptr);
}

TEST_F(LabelTest, BitmapFontAlignsEachLineAcrossTheWidestOne) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/font_number.fnt", "0\n01", TextHAlignment::Center);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(20, 48));
    const auto& centred = drawn(*label);
    ASSERT_EQ(centred.size(), 3u);
    // The line "0" is 12 wide in a block of 20, so centring shifts it by 4 and its x offset adds
    // 1, giving 5; right alignment shifts it by 8, giving 9. Its y is 48 - 2 - 20 = 26.
    expectRect(centred[0], 5, 26, 10, 20);
    expectRect(centred[1], 1, 2, 10, 20);
    expectRect(centred[2], 12, 0, 6, 20);
    label->setAlignment(TextHAlignment::Right);
    expectRect(drawn(*label)[0], 9, 26, 10, 20);
    label->setAlignment(TextHAlignment::Left);
    expectRect(drawn(*label)[0], 1, 26, 10, 20);
}

TEST_F(LabelTest, SetStringRelaysOutAndSkipsUnknownCharacters) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/font_number.fnt", "0");
    ASSERT_TRUE(label);
    EXPECT_EQ(drawn(*label).size(), 1u);
    // The literal is split because \xFF0 would be read as one escape. The x, the two-byte
    // character and the stray 0xFF have no glyph and add no advance, so '0' lands at 8 + 1 = 9.
    label->setString(
        "1x\xC3\xA9\xFF"
        "0");
    EXPECT_EQ(label->getString(),
              "1x\xC3\xA9\xFF"
              "0");
    const auto& quads = drawn(*label);
    ASSERT_EQ(quads.size(), 2u);
    expectRect(quads[1], 9, 2, 10, 20);
    EXPECT_EQ(label->getContentSize(), Size(20, 24));
    label->setString("");
    EXPECT_TRUE(drawn(*label).empty());
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, GlyphsTakeTheNodeColourAndOpacity) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/font_number.fnt", "01");
    ASSERT_TRUE(label);
    label->setTextColor(Color3B(250, 200, 0));
    label->setGlobalZOrder(3);
    // An opacity of 0.2 becomes an alpha of 0.2 * 255 = 51.
    for (const DrawQuad& q : drawn(*label, 0.2f)) {
        EXPECT_EQ(q.color, Color4B(250, 200, 0, 51));
        EXPECT_EQ(q.globalZ, 3.f);
    }
}

TEST_F(LabelTest, UnreadableFontsGiveNoLabel) {
    EXPECT_FALSE(Label::createWithBMFont("fonts/absent.fnt", "0"));
    EXPECT_FALSE(Label::createWithBMFont("fonts/broken.fnt", "0"));
    EXPECT_FALSE(Label::createWithBMFont("fonts/nopage.fnt", "0"));
    EXPECT_FALSE(Label::createWithTTF("a", "fonts/absent.ttf", 20));
    EXPECT_FALSE(Label::createWithTTF("a", "fonts/garbage.ttf", 20));
    EXPECT_FALSE(Label::createWithTTF("a", "../fonts/garbage.ttf", 20));
}

TEST_F(LabelTest, TtfTextIsOneQuadSizedToTheText) {
    if (systemTtf().empty()) GTEST_SKIP() << "no TTF font on this system";
    EXPECT_FALSE(Label::createWithTTF("a", "fonts/text.ttf", 0));
    RefPtr<Label> label = Label::createWithTTF("Level 1", "fonts/text.ttf", 24);
    ASSERT_TRUE(label);
    const Size one = label->getContentSize();
    // The font differs between systems, so these bounds are loose and the later checks compare
    // with this first size.
    EXPECT_GT(one.width, 30);
    EXPECT_GE(one.height, 24);
    label->setColor(Color3B(255, 0, 0));
    const auto& quads = drawn(*label);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, Color4B(255, 0, 0, 255));
    ASSERT_NE(quads[0].texture, nullptr);
    expectRect(quads[0], 0, 0, one.width, one.height);

    label->setString("Level 100");
    EXPECT_GT(label->getContentSize().width, one.width);
    EXPECT_EQ(label->getContentSize().height, one.height);
    label->setString("");
    EXPECT_TRUE(drawn(*label).empty());
}

TEST_F(LabelTest, TtfTextWrapsToTheGivenWidth) {
    if (systemTtf().empty()) GTEST_SKIP() << "no TTF font on this system";
    const std::string text = "a new version of the game is ready to download";
    RefPtr<Label> line = Label::createWithTTF(text, "fonts/text.ttf", 20);
    // A height of 0 fixes only the width of the box and lets the height grow with the number of
    // lines.
    RefPtr<Label> box =
        Label::createWithTTF(text, "fonts/text.ttf", 20, Size(120, 0), TextHAlignment::Center);
    ASSERT_TRUE(line && box);
    EXPECT_EQ(box->getContentSize().width, 120);
    EXPECT_GT(box->getContentSize().height, 2 * line->getContentSize().height);
    const auto& quads = drawn(*box);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_LE(quads[0].pos[2].x - quads[0].pos[0].x, 120);
    EXPECT_GE(quads[0].pos[0].x, 0);

    RefPtr<Label> tall = Label::createWithTTF("x", "fonts/text.ttf", 20, Size(100, 200));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->getContentSize(), Size(100, 200));
    // The text sits at the top of its box.
    EXPECT_EQ(drawn(*tall)[0].pos[2].y, 200);
}

TEST_F(LabelTest, TtfTextBreaksLinesAtNewlines) {
    if (systemTtf().empty()) GTEST_SKIP() << "no TTF font on this system";
    RefPtr<Label> one = Label::createWithTTF("Level 12 complete", "fonts/text.ttf", 20);
    RefPtr<Label> two =
        Label::createWithTTF("Level 12\ncomplete", "fonts/text.ttf", 20, Size(0, 0), TextHAlignment::Center);
    ASSERT_TRUE(one && two);
    const Size line = one->getContentSize();
    // Two units of tolerance let the line spacing differ slightly from the height of a single
    // line.
    EXPECT_GE(two->getContentSize().height, 2 * line.height - 2) << "two lines";
    EXPECT_LT(two->getContentSize().width, 0.8f * line.width) << "as wide as its longer line";
    const auto& quads = drawn(*two);
    ASSERT_EQ(quads.size(), 1u);
    expectRect(quads[0], 0, 0, two->getContentSize().width, two->getContentSize().height);
}
