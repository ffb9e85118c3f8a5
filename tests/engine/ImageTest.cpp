#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "support/TempDir.h"

using engine::Image;
using torvek::test::TempDir;

namespace {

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
    EXPECT_NEAR(img.rgba[0], 200, 8);
    EXPECT_NEAR(img.rgba[1], 40, 8);
    EXPECT_EQ(img.rgba[3], 255);
    EXPECT_FALSE(decode(TempDir::read(dir.path("p.jpg")), img, 127));
}

TEST(ImageTest, RefusesDamagedForeignAndOversizedData) {
    TempDir dir;
    ASSERT_TRUE(gradient(8, 8).savePng(dir.path("g.png")));
    const std::string png = TempDir::read(dir.path("g.png"));
    std::string hugeHeader = png;  // IHDR claims 60000 x 60000
    hugeHeader[16] = 0, hugeHeader[17] = 0, hugeHeader[18] = char(0xEA), hugeHeader[19] = char(0x60);
    hugeHeader[20] = 0, hugeHeader[21] = 0, hugeHeader[22] = char(0xEA), hugeHeader[23] = char(0x60);
    std::string zeroHeader = png;
    zeroHeader[18] = 0, zeroHeader[19] = 0;
    SDL_Surface* bmpSurface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(bmpSurface, dir.path("b.bmp").c_str()), 0);
    SDL_FreeSurface(bmpSurface);
    struct Case {
        const char* what;
        std::string bytes;
        size_t maxPixels;
    };
    const Case cases[] = {
        {"empty", "", 1u << 24},
        {"text", "hello, this is not a picture", 1u << 24},
        {"signature only", png.substr(0, 8), 1u << 24},
        {"truncated", png.substr(0, png.size() / 2), 1u << 24},
        {"header claims 60000 x 60000", hugeHeader, 1u << 24},
        {"zero width", zeroHeader, 1u << 24},
        {"one pixel over the cap", png, 63},
        {"bmp", TempDir::read(dir.path("b.bmp")), 1u << 24},
        {"jpeg marker then garbage", std::string("\xFF\xD8\xFF\xE0\x00\x10garbage", 13), 1u << 24},
    };
    for (const Case& c : cases) {
        Image img = gradient(2, 2);
        EXPECT_FALSE(decode(c.bytes, img, c.maxPixels)) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_TRUE(img.rgba.empty()) << c.what;
    }
    Image ok;
    EXPECT_TRUE(decode(png, ok, 64));
    EXPECT_FALSE(Image::decode(nullptr, 10, ok));
}

TEST(ImageTest, SavePngRefusesInconsistentImages) {
    TempDir dir;
    Image bad = gradient(4, 4);
    bad.rgba.pop_back();
    EXPECT_FALSE(bad.savePng(dir.path("bad.png")));
    EXPECT_FALSE(Image().savePng(dir.path("empty.png")));
    EXPECT_FALSE(gradient(2, 2).savePng(dir.path("no/such/dir/x.png")));
}
