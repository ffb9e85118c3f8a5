/*
 * Feeds text font descriptions to the parser and checks what it keeps, what it skips and what
 * makes it refuse the whole font. The inputs are put together from a shared header and varying
 * glyph lines, so a case differs from a good font only in the part it is about. Damage to the
 * font-wide lines, or a font left with no usable glyph, yields no result. Damage to one glyph
 * costs only that glyph.
 */
#include <gtest/gtest.h>

#include "engine/formats/BitmapFont.h"

using engine::BitmapFont;

namespace {

// These lines end in CRLF while the glyph lines below end in a bare LF, so the parser has to cope
// with both in one text.
const char* const kHeader =
    "info face=\"Number Font\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=36 base=30 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"font_number.png\"\r\n"
    "chars count=3\r\n";

std::string font(const std::string& chars) {
    return kHeader + chars;
}

// The first line is padded with runs of spaces and the others are not, so fields must be split on
// any number of spaces. The glyph for code 32 has no area but does have an advance, and must be
// kept. The kerning line must not disturb the glyphs.
const std::string kGoodChars =
    "char id=48   x=0     y=0     width=20    height=30    xoffset=1     yoffset=2    xadvance=22    page=0  "
    "chnl=15\n"
    "char id=49 x=20 y=0 width=10 height=30 xoffset=-1 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
    "kerning first=48 second=49 amount=-1\n";

}  // namespace

TEST(BitmapFontTest, ReadsMetricsPageAndGlyphs) {
    auto f = BitmapFont::parse(font(kGoodChars));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lineHeight, 36);
    EXPECT_EQ(f->base, 30);
    EXPECT_EQ(f->scaleW, 64);
    EXPECT_EQ(f->scaleH, 32);
    EXPECT_EQ(f->pageFile, "font_number.png");
    ASSERT_EQ(f->chars.size(), 3u);
    // Lookup is by character code: '1' is 49, the second glyph line.
    const BitmapFont::Char* one = f->find('1');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->x, 20);
    EXPECT_EQ(one->width, 10);
    EXPECT_EQ(one->height, 30);
    EXPECT_EQ(one->xoffset, -1);
    EXPECT_EQ(one->yoffset, 2);
    EXPECT_EQ(one->xadvance, 12);
    EXPECT_EQ(f->find(' ')->xadvance, 9);
    EXPECT_EQ(f->find('2'), nullptr);
}

TEST(BitmapFontTest, DamagedFontsAreRefused) {
    // A glyph that is valid by itself, so that a refusal in the cases below comes from the lines
    // around it.
    const std::string glyph =
        "char id=48 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // For "only bad glyphs" the one glyph spans x 60 to 80 on a page 64 wide; it is skipped, and a
    // font without glyphs is refused. "absurd count" adds a second count line that announces four
    // billion glyphs before a single one. The garbage is given an explicit length because it
    // contains a zero byte, which would otherwise end the string early.
    const Case cases[] = {
        {"empty", ""},
        {"no common line", "page id=0 file=\"a.png\"\n" + glyph},
        {"no page", "common lineHeight=36 base=30 scaleW=64 scaleH=32\n" + glyph},
        {"page without file", "common lineHeight=36 base=30 scaleW=64 scaleH=32\npage id=0\n" + glyph},
        {"no glyphs", font("")},
        {"bad line height",
         "common lineHeight=3x base=30 scaleW=64 scaleH=32\npage id=0 file=\"a.png\"\n" + glyph},
        {"zero page width",
         "common lineHeight=36 base=30 scaleW=0 scaleH=32\npage id=0 file=\"a.png\"\n" + glyph},
        {"huge page",
         "common lineHeight=36 base=30 scaleW=99999999999 scaleH=32\npage id=0 file=\"a.png\"\n" + glyph},
        {"two pages",
         "common lineHeight=36 base=30 scaleW=64 scaleH=32 pages=2\npage id=0 file=\"a.png\"\n" + glyph},
        {"absurd count", font("chars count=4000000000\n" + glyph)},
        {"only bad glyphs", font("char id=48 x=60 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22\n")},
        {"binary garbage", std::string("\x7f\x45\x4c\x46\x00\x01common\xff\xfe page", 19)},
    };
    for (const Case& c : cases) EXPECT_FALSE(BitmapFont::parse(c.text)) << c.what;
}

TEST(BitmapFontTest, BadGlyphsAreSkippedAndTheRestKept) {
    // The page is 64 by 32. Code 49 reaches 50 + 20 = 70 and code 50 reaches 10 + 30 = 40, so both
    // are outside. Code 55 ends exactly at 44 + 20 = 64 and 2 + 30 = 32, which is allowed; it also
    // shows that the page field may be left out.
    const std::string chars =
        "char id=48 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"
        "char id=49 x=50 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"  // past scaleW
        "char id=50 x=0 y=10 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"  // past scaleH
        "char id=51 x=0 y=0 width=-5 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"   // negative size
        "char id=52 x=0 y=0 width=abc height=30 xoffset=0 yoffset=0 xadvance=22 page=0\n"  // not a number
        "char id=53 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 page=0\n"               // no advance
        "char id=54 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=1\n"   // other page
        "char id=99999999 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22\n"    // no such code
        "char id=55 x=44 y=2 width=20 height=30 xoffset=0 yoffset=0 xadvance=22\n";        // exactly fits
    auto f = BitmapFont::parse(font(chars));
    ASSERT_TRUE(f);
    // Only codes 48 and 55, the characters '0' and '7', survive out of nine lines.
    EXPECT_EQ(f->chars.size(), 2u);
    EXPECT_NE(f->find('0'), nullptr);
    EXPECT_NE(f->find('7'), nullptr);
}
