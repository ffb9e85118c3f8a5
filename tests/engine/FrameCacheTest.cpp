/*
 * Writes small sprite sheets and their page images to a temporary directory, loads them through
 * the frame cache and checks which frames, sheets and textures result. A sheet is a plist of frame
 * rectangles plus the name of its page, and the page becomes a texture in the texture cache shared
 * by the sheets. The renderer is a null one, so nothing is drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/formats/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"
#include "support/TempDir.h"

using namespace engine;
using torvek::test::TempDir;

namespace {

// Takes Values and not ints so that a test can also put a fraction, a text or an oversized number
// into a field.
ValueMap frame(Value x, Value y, Value w, Value h) {
    return ValueMap{{"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

// `page` is written as given; the loader looks for it beside the sheet, not from the resource
// root.
std::string sheet(const ValueMap& frames, const std::string& page) {
    return plist::serialize(
        ValueMap{{"frames", Value(frames)}, {"metadata", Value(ValueMap{{"textureFileName", Value(page)}})}});
}

class FrameCacheTest : public ::testing::Test {
  protected:
    // Each member is built from ones declared before it, so the order of the declarations below
    // must be kept.
    FrameCacheTest() : files(dir.path()), textures(files, renderer), cache(files, textures) {}

    // Writes "sheets/page.png" of the given size.
    void makePage(int w, int h) {
        // A test may call this before it has written any sheet, so the directory may not exist
        // yet.
        std::filesystem::create_directories(dir.path("sheets"));
        Image page;
        page.width = w;
        page.height = h;
        // Four bytes a pixel, all 255. The cast comes first so that the whole product is computed
        // as size_t.
        page.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        // A failing ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_TRUE(page.savePng(dir.path("sheets/page.png")));
    }

    TempDir dir;
    NullRenderer renderer;
    Files files;
    TextureCache textures;
    FrameCache cache;
};

}  // namespace

TEST_F(FrameCacheTest, LoadsValidFramesAndSkipsTheRest) {
    makePage(64, 32);
    // Measured against the 64x32 page: edge.png fills it exactly and is kept, pastRight.png ends
    // at 40 + 25 = 65 and pastBottom.png at 20 + 13 = 33, one pixel too far each. A real number is
    // accepted when it is whole (30.0) and refused when it is not (1.5).
    const ValueMap frames{
        {"torvekManLeft1.png", Value(frame(4, 2, 34, 30))},
        {"edge.png", Value(frame(0, 0, 64, 32))},
        {"whole.png", Value(frame(Value(30.0), 0, 2, 2))},
        {"pastRight.png", Value(frame(40, 0, 25, 10))},
        {"pastBottom.png", Value(frame(0, 20, 10, 13))},
        {"zeroWidth.png", Value(frame(0, 0, 0, 10))},
        {"negative.png", Value(frame(-1, 0, 10, 10))},
        {"fraction.png", Value(frame(Value(1.5), 0, 10, 10))},
        {"text.png", Value(frame(Value("1"), 0, 10, 10))},
        {"huge.png", Value(frame(Value(int64_t{1} << 40), 0, 10, 10))},
        {"missingKey.png", Value(ValueMap{{"x", Value(0)}, {"y", Value(0)}, {"width", Value(5)}})},
        {"notADict.png", Value(7)},
    };
    dir.write("sheets/player.plist", sheet(frames, "page.png"));
    // Bad entries are skipped one by one, so the sheet itself still counts as loaded.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/player.plist"));
    EXPECT_TRUE(cache.isSheetLoaded("sheets/player.plist"));
    EXPECT_EQ(cache.getFrameCount(), 3u);
    SpriteFrame* f = cache.getSpriteFrameByName("torvekManLeft1.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(4, 2, 34, 30));
    EXPECT_EQ(f->getOriginalSize(), Size(34, 30));
    EXPECT_EQ(f->getTexture(), textures.get("sheets/page.png"));
    EXPECT_NE(cache.getSpriteFrameByName("edge.png"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("whole.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("pastRight.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nothing.png"), nullptr);
}

TEST_F(FrameCacheTest, SheetIsLoadedOnlyOnce) {
    makePage(8, 8);
    dir.write("sheets/a.plist", sheet({{"a.png", Value(frame(0, 0, 8, 8))}}, "page.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/a.plist"));
    SpriteFrame* first = cache.getSpriteFrameByName("a.png");
    // Changes the file on disk after the first load. Were it read again, a.png would be replaced
    // and b.png would appear.
    dir.write("sheets/a.plist",
              sheet({{"a.png", Value(frame(0, 0, 4, 4))}, {"b.png", Value(frame(0, 0, 2, 2))}}, "page.png"));
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheets/a.plist"));
    // Compares pointers: the very same frame object must still be there.
    EXPECT_EQ(cache.getSpriteFrameByName("a.png"), first);
    EXPECT_EQ(cache.getFrameCount(), 1u);
    cache.clear();
    EXPECT_FALSE(cache.isSheetLoaded("sheets/a.plist"));
    EXPECT_EQ(cache.getFrameCount(), 0u);
}

// Sheets loaded together (their pages decoded side by side) end as if loaded one after the other: a frame
// name that comes again takes the later sheet's frame, a page two sheets share is one texture, and the
// sheets that cannot be loaded are counted and leave nothing behind.
TEST_F(FrameCacheTest, SheetsLoadedTogetherEndAsIfLoadedInTurn) {
    makePage(16, 16);
    Image other;
    other.width = other.height = 4;
    other.rgba.assign(4 * 4 * 4, 128);
    ASSERT_TRUE(other.savePng(dir.path("sheets/other.png")));
    dir.write(
        "sheets/a.plist",
        sheet({{"shared.png", Value(frame(0, 0, 8, 8))}, {"a.png", Value(frame(8, 8, 8, 8))}}, "page.png"));
    // Its shared.png lies on the 4x4 page, so the texture's width tells which sheet the frame came
    // from.
    dir.write("sheets/b.plist", sheet({{"shared.png", Value(frame(0, 0, 4, 4))}}, "other.png"));
    dir.write("sheets/c.plist", sheet({{"c.png", Value(frame(0, 8, 4, 4))}}, "page.png"));
    dir.write("sheets/broken.plist", sheet({{"x.png", Value(frame(0, 0, 1, 1))}}, "absent.png"));
    // The result is the number of sheets that failed, here only the one whose page is absent.
    // Naming a.plist a second time is no failure, and it does not take shared.png back from
    // b.plist.
    EXPECT_EQ(cache.addSpriteFramesWithFiles({"sheets/a.plist", "sheets/broken.plist", "sheets/b.plist",
                                              "sheets/c.plist", "sheets/a.plist"}),
              1);
    // shared.png, a.png and c.png: the repeated name counts once.
    EXPECT_EQ(cache.getFrameCount(), 3u);
    SpriteFrame* shared = cache.getSpriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getTexture()->getPixelsWide(), 4) << "the later sheet's frame";
    // Both sheets name page.png, so the two frames must point at one texture object.
    EXPECT_EQ(cache.getSpriteFrameByName("a.png")->getTexture(),
              cache.getSpriteFrameByName("c.png")->getTexture());
    EXPECT_FALSE(cache.isSheetLoaded("sheets/broken.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("x.png"), nullptr);
    EXPECT_TRUE(cache.isSheetLoaded("sheets/c.plist"));
}

TEST_F(FrameCacheTest, UnreadableSheetOrPageAddsNothing) {
    makePage(8, 8);
    const ValueMap frames{{"a.png", Value(frame(0, 0, 8, 8))}};
    dir.write("sheets/noPage.plist", sheet(frames, "absent.png"));
    dir.write("sheets/badPage.plist", sheet(frames, "bad.png"));
    dir.write("sheets/bad.png", "not a png");
    dir.write("sheets/noMeta.plist", plist::serialize(ValueMap{{"frames", Value(frames)}}));
    dir.write("sheets/garbage.plist", "\x01\x02<plist");
    // Five ways to fail: the page is missing, the page is not an image, the sheet names no page,
    // the sheet is not a plist, and the sheet does not exist.
    for (const char* name : {"sheets/noPage.plist", "sheets/badPage.plist", "sheets/noMeta.plist",
                             "sheets/garbage.plist", "sheets/absent.plist"}) {
        EXPECT_FALSE(cache.addSpriteFramesWithFile(name)) << name;
        EXPECT_FALSE(cache.isSheetLoaded(name)) << name;
    }
    EXPECT_EQ(cache.getFrameCount(), 0u);

    Texture* tex = textures.addImage("sheets/page.png");
    ASSERT_NE(tex, nullptr);
    // This call returns how many frames it added, so 0 stands for failure, whether the text or the
    // texture is at fault.
    EXPECT_EQ(cache.addSpriteFramesFromData("garbage", tex), 0);
    EXPECT_EQ(cache.addSpriteFramesFromData(sheet(frames, "page.png"), nullptr), 0);
    // The given texture is used in place of the page named in the data, which is why a name with
    // no file behind it still adds its frame.
    EXPECT_EQ(cache.addSpriteFramesFromData(sheet(frames, "ignored.png"), tex), 1);
}
