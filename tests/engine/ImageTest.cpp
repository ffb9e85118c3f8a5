/*
 * Checks that images survive a trip through PNG, that JPEG can be read, and that damaged, foreign
 * or oversized input is refused without leaving pixels behind. Most tests build a small picture in
 * memory, save it into a temporary directory, read the bytes back and pass them to decode,
 * unchanged or with chosen bytes altered. The pixel cap is a parameter of decode, so small
 * pictures are enough to test its exact limit.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/render/Image.h"
#include "support/TempDir.h"

using engine::Image;
using torvek::test::TempDir;

namespace {

// Appends row after row, four bytes a pixel, with a different formula for each channel so that
// swapped axes or channels show up. Pixel (2, 1) becomes 60, 30, 3, 215. From x = 9 on the red
// value wraps, as 270 does not fit a byte.
Image gradient(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(),
                            {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30),
                             static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x * 20)});
    return img;
}

bool decode(const std::string& bytes, Image& out, size_t maxPixels = 4096u * 4096u) {
    return Image::decode(bytes.data(), bytes.size(), out, maxPixels);
}

// A picture found by fuzzing: its IDAT chunk claims far more bytes than the file holds, and the decoder spent
// over half a minute on its 231 bytes.
const std::string kChunkLongerThanTheFile(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x06"
    "\x08\x06\x00\x00\x00\xfe\x05\xdf\xfb\x62\x64\x66\xb3\x49\x44\x41\x54\x78\x9c\x05\xc1\x21\x48\x03"
    "\x40\x18\x86\xe1\x0f\xe4\xc2\xdd\xc0\x83\xe3\x14\x8e\x83\x03\xb9\xdf\xe6\xa1\x4d\xd0\x6e\xb0\x19"
    "\x6c\x86\x75\xc3\xda\x82\xcd\xb0\xbe\x60\x33\xd8\x0c\xeb\x0b\x36\x83\xe1\x85\x85\x75\x83\xcd\x60"
    "\x5b\xb0\xeb\xf3\x48\x12\xc7\x4e\x5c\x07\x31\x8b\xe2\x29\x8b\xb7\x22\xbe\x9a\xd8\xeb\x42\x13\x79"
    "\xce\x9c\xe7\x36\x78\x1e\xa2\xe7\x25\x7b\x3e\x8a\xe7\xa7\x79\xf6\xbb\x47\x87\x4a\x5c\xba\xc4\x34"
    "\x24\x16\x21\xb1\xca\x89\x6d\x49\xfc\xb6\x44\xe9\x09\x1d\xa9\x72\xe5\x22\xf7\xa1\xb2\x8c\x95\x75"
    "\xae\x7c\x96\xca\x5f\xab\x58\xaf\xe8\x44\xc6\x8d\x34\xe6\xc1\x78\x8e\xc6\x7b\x36\xbe\x8b\x11\x9a"
    "\x71\xda\x0d\x9d\x6b\x70\xe7\x06\x8f\x61\x34\x24\x16\x31\xb1\xca\x89\x6d\x49\xfc\xb6\x44\xe9\x09"
    "\x1d\xa9\x72\xe5\x2a\xf7\xa1\xb2\x8c\x95\x75\xae\x45\x4e\x44",
    231);

}  // namespace

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndItsAlpha) {
    TempDir dir;
    const Image src = gradient(7, 5);
    ASSERT_TRUE(src.savePng(dir.path("g.png")));
    Image back;
    ASSERT_TRUE(decode(TempDir::read(dir.path("g.png")), back));
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.rgba, src.rgba);
}

TEST(ImageTest, DecodesJpeg) {
    TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    ASSERT_EQ(IMG_SaveJPG(s, dir.path("p.jpg").c_str(), 95), 0);
    SDL_FreeSurface(s);
    Image img;
    ASSERT_TRUE(decode(TempDir::read(dir.path("p.jpg")), img));
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
    // JPEG is lossy, so colours are compared within 8 steps, while alpha must be exactly 255
    // because the format stores none.
    EXPECT_NEAR(img.rgba[0], 200, 8);
    EXPECT_NEAR(img.rgba[1], 40, 8);
    EXPECT_EQ(img.rgba[3], 255);
    // The picture has 16 * 8 = 128 pixels, one more than this cap.
    EXPECT_FALSE(decode(TempDir::read(dir.path("p.jpg")), img, 127));
}

TEST(ImageTest, RefusesDamagedForeignAndOversizedData) {
    alarm(20);  // a picture that keeps the decoder busy ends the test here
    TempDir dir;
    ASSERT_TRUE(gradient(8, 8).savePng(dir.path("g.png")));
    const std::string png = TempDir::read(dir.path("g.png"));
    std::string hugeHeader = png;  // IHDR claims 60000 x 60000
    // The 8-byte signature, a 4-byte length and a 4-byte type come first, so the width lies at
    // bytes 16 to 19 and the height at 20 to 23, high byte first. 0xEA60 is 60000, and 3.6 billion
    // pixels far exceed the cap of 1 << 24.
    hugeHeader[16] = 0, hugeHeader[17] = 0, hugeHeader[18] = char(0xEA), hugeHeader[19] = char(0x60);
    hugeHeader[20] = 0, hugeHeader[21] = 0, hugeHeader[22] = char(0xEA), hugeHeader[23] = char(0x60);
    std::string longChunk = png;  // the first IDAT chunk claims 1.6 GB
    const size_t idat = longChunk.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length stands in the four bytes before its type.
    longChunk.replace(idat - 4, 4, "\x62\x64\x66\xb3", 4);
    std::string zeroHeader = png;
    // The width of 8 sits in byte 19 alone, so clearing these two bytes makes it 0.
    zeroHeader[18] = 0, zeroHeader[19] = 0;
    SDL_Surface* bmpSurface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(bmpSurface, dir.path("b.bmp").c_str()), 0);
    SDL_FreeSurface(bmpSurface);
    struct Case {
        const char* what;
        std::string bytes;
        size_t maxPixels;
    };
    // Cutting 12 bytes removes the whole IEND chunk: length, type and checksum, with no data
    // between. The BMP is a valid picture and is refused for its format.
    const Case cases[] = {
        {"empty", "", 1u << 24},
        {"text", "hello, this is not a picture", 1u << 24},
        {"signature only", png.substr(0, 8), 1u << 24},
        {"truncated", png.substr(0, png.size() / 2), 1u << 24},
        {"header claims 60000 x 60000", hugeHeader, 1u << 24},
        {"zero width", zeroHeader, 1u << 24},
        {"a chunk longer than the file", longChunk, 1u << 24},
        {"a chunk longer than the file, as fuzzing found it", kChunkLongerThanTheFile, 1u << 24},
        {"no end chunk", png.substr(0, png.size() - 12), 1u << 24},
        {"one pixel over the cap", png, 63},
        {"bmp", TempDir::read(dir.path("b.bmp")), 1u << 24},
        {"jpeg marker then garbage", std::string("\xFF\xD8\xFF\xE0\x00\x10garbage", 13), 1u << 24},
    };
    for (const Case& c : cases) {
        // The output starts as a filled picture, so the checks below show that a failed decode
        // clears it instead of leaving old pixels in place.
        Image img = gradient(2, 2);
        EXPECT_FALSE(decode(c.bytes, img, c.maxPixels)) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_TRUE(img.rgba.empty()) << c.what;
    }
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    Image ok;
    // The same 8 x 8 picture is refused in the table at a cap of 63, so the limit is inclusive.
    EXPECT_TRUE(decode(png, ok, 64));
    EXPECT_FALSE(Image::decode(nullptr, 10, ok));
}

TEST(ImageTest, SavePngRefusesInconsistentImages) {
    TempDir dir;
    Image bad = gradient(4, 4);
    // Leaves 63 bytes where 4 * 4 * 4 = 64 are needed.
    bad.rgba.pop_back();
    EXPECT_FALSE(bad.savePng(dir.path("bad.png")));
    EXPECT_FALSE(Image().savePng(dir.path("empty.png")));
    EXPECT_FALSE(gradient(2, 2).savePng(dir.path("no/such/dir/x.png")));
}
