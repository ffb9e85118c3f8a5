/*
 * Checks how Image turns PNG and JPEG bytes into 8-bit RGBA, refuses data it cannot read or that
 * exceeds a pixel cap, saves PNG and shrinks pictures. The test data includes a computed gradient,
 * PNG files held as strings, pictures written by SDL, the game's own resources and PNG files put
 * together chunk by chunk. Decoded pixels are compared with computed or listed values, or row by
 * row with what SDL's loader makes of the same file. Pictures saved during a test go to a TempDir
 * and are read back as bytes, since decode and readSize work on memory.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/TempDir.h"

using engine::Image;
using torvek::test::TempDir;

namespace {

// Red is 30x, green 30y, blue x + y and alpha 255 - 20x, so the pixel (2, 1) is (60, 30, 3, 215).
// The values do not wrap in the sizes used here, at most 9 a side, where red ends at 240 and alpha
// at 95.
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

// The default cap of 4096 x 4096 is 16777216 pixels, the same number as the 1u << 24 in the table
// of refused data.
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

// The picture file decodes to the same pixels as SDL's own loader gives.
void expectDecodesAsSdlLoads(const std::string& file) {
    // An ASSERT here ends only this helper, so a caller's loop goes on to its next file.
    Image ours;
    ASSERT_TRUE(decode(TempDir::read(file), ours)) << file;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded) << file;
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on every platform, which is
    // the layout of Image::rgba.
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(ours.width, theirs->w) << file;
    EXPECT_EQ(ours.height, theirs->h) << file;
    // Rows are compared one at a time because SDL may pad them: its rows start pitch bytes apart,
    // ours width * 4. The loop condition repeats the size checks, since the EXPECTs above do not
    // stop the helper and unequal sizes would read past a buffer.
    int differing = 0;
    for (int y = 0; y < theirs->h && ours.width == theirs->w && ours.height == theirs->h; ++y)
        differing += std::memcmp(ours.rgba.data() + static_cast<size_t>(y) * ours.width * 4,
                                 static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch,
                                 static_cast<size_t>(ours.width) * 4) != 0;
    EXPECT_EQ(differing, 0) << file << ": rows differing";
    SDL_FreeSurface(theirs);
}

}  // namespace

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndItsAlpha) {
    TempDir dir;
    // Alpha falls from 255 to 135 across the 7 columns, so colours that were scaled by alpha on
    // the way would not come back the same.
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
    // One flat colour: JPEG is lossy, so the colour is checked to within 8, while the alpha, which
    // JPEG does not store, must be exactly 255.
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
    // 16 x 8 is 128 pixels, one more than this cap.
    EXPECT_FALSE(decode(TempDir::read(dir.path("p.jpg")), img, 127));
}

// PNGs of the other colour types, depths and filters, and an interlaced one, all come out as 8-bit RGBA.
TEST(ImageTest, EveryKindOfPngBecomesRgba) {
    struct Case {
        const char* what;
        std::string bytes;
        engine::PixelBytes rgba;
        // The size unless a case gives its own, as the last two do.
        int width = 3, height = 2;
    };
    // The interlaced picture's pixel (x, y) is (50x, 50y, x + 5y, 255 - 10x).
    engine::PixelBytes interlaced;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            interlaced.insert(interlaced.end(),
                              {uint8_t(50 * x), uint8_t(50 * y), uint8_t(x + 5 * y), uint8_t(255 - 10 * x)});
    // The lengths are given because the data holds zero bytes, at which a string made from a bare
    // literal would end. The expected bytes are four to a pixel, row after row; interlaced is
    // copied in here and so has to be filled first.
    const Case cases[] = {
        {"2-bit palette with transparency",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03"
                     "\x00\x00\x00\x02\x02\x03\x00\x00\x00\xe0\x1a\x8e\x89\x00\x00\x00\x0c\x50\x4c\x54"
                     "\x45\xff\x00\x00\x00\xff\x00\x00\x00\xff\x0a\x14\x1e\x22\x88\x29\x04\x00\x00\x00"
                     "\x04\x74\x52\x4e\x53\xff\x80\x00\xff\xa1\xa1\x94\x66\x00\x00\x00\x0c\x49\x44\x41"
                     "\x54\x78\x9c\x63\x90\x60\x38\x02\x00\x01\x10\x00\xdd\x11\xe5\x0f\x22\x00\x00\x00"
                     "\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     109),
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 255, 0, 0, 255, 0, 255, 0, 128}},
        {"1-bit grey",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03"
                     "\x00\x00\x00\x02\x01\x00\x00\x00\x00\xb5\x0f\x5b\xb7\x00\x00\x00\x0c\x49\x44\x41"
                     "\x54\x78\x9c\x63\x58\xc0\xe0\x00\x00\x02\x24\x00\xe1\x73\xeb\x3b\xf2\x00\x00\x00"
                     "\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     69),
         {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255,
          0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255}},
        {"grey with alpha",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03"
                     "\x00\x00\x00\x02\x08\x04\x00\x00\x00\x37\x7d\xae\x91\x00\x00\x00\x16\x49\x44\x41"
                     "\x54\x78\x9c\x63\xe0\xfa\x2f\xd2\x20\xc7\xc0\xa8\xf1\x9f\x8b\x81\x8b\x01\x00\x19"
                     "\x9c\x02\xf8\x8f\x83\x92\x2a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     79),
         {10, 10, 10, 255, 20, 20, 20, 128, 30, 30, 30, 0,
          40, 40, 40, 255, 50, 50, 50, 255, 60, 60, 60, 255}},
        {"RGB without alpha",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03"
                     "\x00\x00\x00\x02\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x17\x49\x44\x41"
                     "\x54\x78\x9c\x63\xf8\xcf\xc0\xc0\x00\xc1\x5c\x22\x72\x27\x52\x8c\x18\x18\x18\x00"
                     "\x36\x1f\x04\x98\x62\x82\x37\x69\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     80),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 200, 100, 50, 255, 0, 0, 0, 255}},
        {"16-bit RGB with a transparent colour, its second row behind the Sub filter",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02"
                     "\x00\x00\x00\x02\x10\x02\x00\x00\x00\xad\x44\x46\x30\x00\x00\x00\x06\x74\x52\x4e"
                     "\x53\xab\xcd\x01\x01\xfe\xfe\x65\xbc\xd4\xac\x00\x00\x00\x23\x49\x44\x41\x54\x78"
                     "\xda\x63\x10\x32\xf9\xcf\xc0\xd0\xb0\xfa\x2c\x23\xe3\xbf\x7f\x8c\x0c\x0c\xff\xff"
                     "\x37\x30\xac\x3e\xcb\xc4\x54\xf7\x0f\x00\x80\xac\x0a\xb3\x14\xd1\x30\xbd\x00\x00"
                     "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     110),
         {18, 255, 0, 255, 171, 1, 254, 0, 0, 255, 128, 255, 171, 1, 254, 0},
         2,
         2},
        {"interlaced RGBA",
         std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05"
                     "\x00\x00\x00\x05\x08\x06\x00\x00\x01\xfa\x68\x16\x73\x00\x00\x00\x60\x49\x44\x41"
                     "\x54\x78\xda\x0d\xcc\xb7\x01\x03\x31\x0c\x03\x40\x38\x67\xbf\xb3\x3d\x07\x67\xc2"
                     "\x4c\x98\x09\x1b\xa8\x56\xcd\x5a\x35\xfd\xdd\x55\x07\x00\x05\x63\xdd\x00\xbf\xca"
                     "\xfe\x35\x10\xcb\x04\xfd\x49\x80\xc7\x22\xcf\x69\x5e\x1b\x02\x8b\x21\xac\x3a\x82"
                     "\xa7\x21\x5e\x66\xf8\x3d\xe4\x6f\x07\x62\x53\x11\xdb\xc1\xd8\xa5\x62\xdf\x1d\x87"
                     "\xf9\xd3\x54\xa1\xdb\xa0\xee\x29\x3d\xba\xf5\x6c\x7f\xdf\x83\x2b\xa8\x68\x1d\xf6"
                     "\xea\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     153),
         interlaced, 5, 5},
    };
    for (const Case& c : cases) {
        Image img;
        ASSERT_TRUE(decode(c.bytes, img)) << c.what;
        EXPECT_EQ(img.width, c.width) << c.what;
        EXPECT_EQ(img.height, c.height) << c.what;
        EXPECT_EQ(img.rgba, c.rgba) << c.what;
        Image sized;
        ASSERT_TRUE(Image::readSize(c.bytes.data(), c.bytes.size(), sized)) << c.what;
        EXPECT_EQ(sized.width, c.width) << c.what;
        EXPECT_EQ(sized.height, c.height) << c.what;
        EXPECT_TRUE(sized.rgba.empty()) << c.what << ": the size alone decodes no pixel";
    }
}

TEST(ImageTest, RefusesDamagedForeignAndOversizedData) {
    // SIGALRM ends the whole test program unless alarm(0) below cancels it in time.
    alarm(20);  // a picture that keeps the decoder busy ends the test here
    TempDir dir;
    ASSERT_TRUE(gradient(8, 8).savePng(dir.path("g.png")));
    const std::string png = TempDir::read(dir.path("g.png"));
    std::string hugeHeader = png;  // IHDR claims 60000 x 60000
    // The header chunk's data starts at byte 16, after 8 bytes of signature, 4 of length and 4 of
    // type. Width and height are four bytes each, highest byte first: 00 00 EA 60 is 60000. The
    // product, 3.6 billion pixels, is far over the cap.
    hugeHeader[16] = 0, hugeHeader[17] = 0, hugeHeader[18] = char(0xEA), hugeHeader[19] = char(0x60);
    hugeHeader[20] = 0, hugeHeader[21] = 0, hugeHeader[22] = char(0xEA), hugeHeader[23] = char(0x60);
    std::string longChunk = png;  // the first IDAT chunk claims 1.6 GB
    const size_t idat = longChunk.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length stands in the four bytes before its type. Four bytes replace four, so the
    // file keeps its size and only the claim is false.
    longChunk.replace(idat - 4, 4, "\x62\x64\x66\xb3", 4);
    std::string zeroHeader = png;
    // The width is 8, so its two upper bytes are zero already and clearing the lower two makes it
    // 0.
    zeroHeader[18] = 0, zeroHeader[19] = 0;
    // A sound picture, but in a format decode does not take.
    SDL_Surface* bmpSurface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(bmpSurface, dir.path("b.bmp").c_str()), 0);
    SDL_FreeSurface(bmpSurface);
    struct Case {
        const char* what;
        std::string bytes;
        size_t maxPixels;
    };
    // The last 12 bytes of the PNG are its empty IEND chunk: length, type and checksum, four bytes
    // each. The cap of 63 is one below the picture's 8 x 8 = 64 pixels.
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
        // Starting from a filled image shows that a failure also clears what the caller had in it.
        Image img = gradient(2, 2);
        EXPECT_FALSE(decode(c.bytes, img, c.maxPixels)) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_TRUE(img.rgba.empty()) << c.what;
        // Each shows in the header and the chunks already, so the size alone refuses it too.
        Image sized = gradient(2, 2);
        EXPECT_FALSE(Image::readSize(c.bytes.data(), c.bytes.size(), sized, c.maxPixels)) << c.what;
        EXPECT_TRUE(sized.empty()) << c.what;
    }
    // Damage past the header shows only when the pixels are decoded.
    std::string damagedPixels = png;
    // The chunk's data begins right after the four letters of its type. Overwriting eight bytes of
    // it leaves the header and the chunk lengths as they were, so readSize still gets its answer.
    const size_t data = damagedPixels.find("IDAT") + 4;
    for (size_t i = data; i < data + 8; ++i) damagedPixels[i] = char(0xFF);
    Image img;
    EXPECT_FALSE(decode(damagedPixels, img)) << "damaged pixel data";
    EXPECT_TRUE(Image::readSize(damagedPixels.data(), damagedPixels.size(), img));
    EXPECT_EQ(img.width, 8);
    alarm(0);
    Image ok;
    // The cap is inclusive: 64 pixels pass at 64.
    EXPECT_TRUE(decode(png, ok, 64));
    EXPECT_FALSE(Image::decode(nullptr, 10, ok));
}

TEST(ImageTest, SavePngRefusesInconsistentImages) {
    TempDir dir;
    Image bad = gradient(4, 4);
    // 63 bytes are left where 4 x 4 pixels need 64.
    bad.rgba.pop_back();
    EXPECT_FALSE(bad.savePng(dir.path("bad.png")));
    EXPECT_FALSE(Image().savePng(dir.path("empty.png")));
    EXPECT_FALSE(gradient(2, 2).savePng(dir.path("no/such/dir/x.png")));
}

// Every page the game ships (rows filtered every way, Paeth and Sub over whole rows of pixels among them) and
// a picture of noise, whose rows the encoder filters every way too, decode as SDL's own loader decodes them.
TEST(ImageTest, PngRowsOfEveryFilterDecodeAsSdlDecodesThem) {
    TempDir dir;
    // The noise picture has to stay last: files.back() names it when it is written below.
    std::vector<std::string> files = {std::string(TORVEK_RESOURCE_DIR) + "/FourButtonControl.png",
                                      std::string(TORVEK_RESOURCE_DIR) + "/MainGame.png",
                                      std::string(TORVEK_RESOURCE_DIR) + "/newBtn.png",
                                      dir.path("noise.png")};
    {
        SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, 97, 31, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(noise);
        // The fixed start makes the generator give the same noise in each run.
        uint32_t state = 12345;
        auto* bytes = static_cast<uint8_t*>(noise->pixels);
        for (int y = 0; y < noise->h; ++y)
            for (int x = 0; x < noise->w * 4; ++x) {
                // The state wraps at 32 bits, which unsigned arithmetic allows. Noise is taken
                // from bits 16 to 23, because the lowest bits of such a generator repeat after
                // short periods. A row has 97 x 4 = 388 bytes, of which the first 150 are the
                // smooth part.
                state = state * 1103515245u + 12345u;
                // Smooth in places, noisy in others, so that each filter wins somewhere.
                bytes[y * noise->pitch + x] = static_cast<uint8_t>(x < 150 ? x + y : (state >> 16));
            }
        ASSERT_EQ(IMG_SavePNG(noise, files.back().c_str()), 0);
        SDL_FreeSurface(noise);
    }
    for (const std::string& file : files) {
        expectDecodesAsSdlLoads(file);
    }
}

// The menu's background, a large JPEG, and a small one decode as SDL's own loader decodes them.
TEST(ImageTest, JpegDecodesAsSdlDecodesIt) {
    TempDir dir;
    const std::string large = std::string(TORVEK_RESOURCE_DIR) + "/MenuBackGround.jpg";
    const std::string small = dir.path("small.jpg");
    {
        Image g = gradient(9, 7);
        // The surface uses g's pixels in place, so g has to outlive it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(g.rgba.data(), g.width, g.height, 32, g.width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        ASSERT_EQ(IMG_SaveJPG(s, small.c_str(), 90), 0);
        SDL_FreeSurface(s);
    }
    for (const std::string& file : {large, small}) {
        // The comparison is exact although JPEG is lossy: the loss is in the file, and both
        // decoders have to make the same pixels from it.
        expectDecodesAsSdlLoads(file);
    }
}

// A picture too large for its place is scaled down to fit its longer side, each pixel the opacity-weighted
// average of those it covers: a clear pixel lends its area, not its colour. One that fits is untouched.
TEST(ImageTest, ShrinkToFitAveragesByOpacityAndKeepsTheShape) {
    auto pixel = [](const Image& image, int x, int y) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    Image image;
    image.width = 4;
    image.height = 2;
    // Left half: red beside a clear green; right half: white and black, both opaque.
    const uint8_t rows[] = {255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255,
                            255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255};
    image.rgba.assign(std::begin(rows), std::end(rows));
    Image same = image;
    // The longer side is 4 already, so a limit of 4 changes nothing.
    same.shrinkToFit(4);
    EXPECT_EQ(same.rgba, image.rgba);

    image.shrinkToFit(2);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    // Each new pixel covers 2 x 2 old ones. Here two are opaque red and two clear green: alpha is
    // 510 / 4 = 127.5, rounded to 128, and the colour is the red alone, since green has weight 0.
    EXPECT_EQ(pixel(image, 0, 0), (std::vector<int>{255, 0, 0, 128}));
    // Two white and two black, all opaque: 510 / 4 rounds to 128 in each colour and alpha stays
    // 255.
    EXPECT_EQ(pixel(image, 1, 0), (std::vector<int>{128, 128, 128, 255}));

    Image tall;
    tall.width = 3;
    tall.height = 3000;
    tall.rgba.assign(size_t{3} * 3000 * 4, 200);
    // 3000 goes to 512, so the width would be 3 x 512 / 3000, about 0.51. With all bytes 200, a
    // weighted average is 200 again, whichever rows a pixel covers.
    tall.shrinkToFit(512);
    EXPECT_EQ(tall.width, 1) << "a side never shrinks to nothing";
    EXPECT_EQ(tall.height, 512);
    EXPECT_EQ(pixel(tall, 0, 100), (std::vector<int>{200, 200, 200, 200}));
}

namespace {

// One chunk of a hand-made PNG. pngOf adds the length and the checksum; badCrc makes it write a
// wrong checksum.
struct Chunk {
    std::string type;
    std::string data;
    bool badCrc = false;
};

// PNG stores its numbers highest byte first: 500 becomes 0, 0, 1, 244. Each cast keeps the low
// eight bits.
std::string be32Text(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG of the chunks as given, after the signature.
std::string pngOf(const std::vector<Chunk>& chunks) {
    std::string file("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& c : chunks) {
        // The checksum covers type and data but not the length, while the length counts the data
        // alone.
        const std::string typed = c.type + c.data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        // Changing one bit is enough: the stored checksum can no longer match.
        if (c.badCrc) crc ^= 1;
        file += be32Text(static_cast<uint32_t>(c.data.size())) + typed + be32Text(crc);
    }
    return file;
}

// Thirteen bytes of data: width, height, depth and colour type, then zeros for the standard
// compression and filter methods and for no interlacing.
Chunk header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour) {
    return {"IHDR", be32Text(w) + be32Text(h) + std::string{char(depth), char(colour), 0, 0, 0}};
}

// The rows (each with its filter byte) as one zlib stream, and `extra` bytes of image data beyond them.
Chunk imageData(const std::string& rows, size_t extra = 0) {
    // The extra bytes are compressed along with the rows, so the stream itself is sound and its
    // checksum covers them too.
    const std::string raw = rows + std::string(extra, '\x07');
    // compressBound gives the largest size compress can need. compress then sets size to the bytes
    // it wrote, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    out.resize(size);
    return {"IDAT", out};
}

}  // namespace

// Where the PNG standard leaves a choice, or a file breaks it, the decoder does what the reference
// library does: a damaged or unknown critical chunk refuses the file; a damaged or misplaced ancillary chunk,
// a transparency that does not fit, and image data beyond the image are passed over.
TEST(ImageTest, PngEdgeCasesAreReadAsTheReferenceLibraryReadsThem) {
    // Two palette entries, red and green; one pixel of index 0, another of index 1.
    const Chunk head = header(2, 1, 8, 3);
    // The length is given because the literal contains zero bytes; six bytes are two entries of
    // three.
    const Chunk palette{"PLTE", std::string("\xff\x00\x00\x00\xff\x00", 6)};
    // A row of filter byte 0 and the indices 0 and 1. The stream ends with a four-byte checksum of
    // the unpacked data, which cases below cut off, move to another chunk or overwrite.
    const Chunk pixels = imageData(std::string("\x00\x00\x01", 3));
    const Chunk end{"IEND", ""};
    const std::vector<uint8_t> opaque = {255, 0, 0, 255, 0, 255, 0, 255};
    // A tRNS chunk of one zero byte makes entry 0 clear; entry 1, for which it has no value, stays
    // opaque.
    const std::vector<uint8_t> firstClear = {255, 0, 0, 0, 0, 255, 0, 255};
    // The case of a type's first letter tells critical from ancillary: PLTE and ABCD are critical,
    // tRNS and tEXt are not. In the 1-bit grey cases the row byte 0x40 is 01000000 in binary, so
    // the first pixel is 0 and the second 1. The key 2 is 10 in binary, its low bit is 0, and so
    // it clears the first pixel.
    const struct {
        const char* what;
        // Written to the file in this order, which several cases turn on: a tRNS chunk counts
        // between palette and image data and is passed over elsewhere.
        std::vector<Chunk> chunks;
        bool decodes;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"plain", {head, palette, pixels, end}, true, opaque},
        {"transparency", {head, palette, {"tRNS", std::string(1, '\0')}, pixels, end}, true, firstClear},
        {"unknown critical chunk", {head, palette, {"ABCD", "x"}, pixels, end}, false, {}},
        {"chunk name not of letters", {head, palette, {"ab1d", "x"}, pixels, end}, false, {}},
        {"second palette", {head, palette, palette, pixels, end}, false, {}},
        {"the palette again after the image data", {head, palette, pixels, palette, end}, true, opaque},
        {"bad checksum on a critical chunk", {head, {"PLTE", palette.data, true}, pixels, end}, false, {}},
        {"bad checksum on an ancillary chunk",
         {head, palette, {"tEXt", "a\0b", true}, pixels, end},
         true,
         opaque},
        {"transparency with a bad checksum",
         {head, palette, {"tRNS", std::string(1, '\0'), true}, pixels, end},
         true,
         opaque},
        {"image data beyond the image",
         {head, palette, imageData(std::string("\x00\x00\x01", 3), 500), end},
         true,
         opaque},
        {"a second run of image data", {head, palette, pixels, {"tEXt", "a"}, pixels, end}, true, opaque},
        {"transparency longer than the palette",
         {head, palette, {"tRNS", std::string(3, '\0')}, pixels, end},
         true,
         opaque},
        {"transparency before the palette",
         {head, {"tRNS", std::string(1, '\0')}, palette, pixels, end},
         true,
         opaque},
        {"transparency after the image data",
         {head, palette, pixels, {"tRNS", std::string(1, '\0')}, end},
         true,
         opaque},
        {"second transparency",
         {head, palette, {"tRNS", std::string(1, '\0')}, {"tRNS", "\xff\x00"}, pixels, end},
         true,
         firstClear},
        {"no palette before the image data", {head, pixels, end}, false, {}},
        // The stream's own checksum: read with the last row it fails the file; read after it, not.
        {"stream cut before its checksum",
         {head, palette, {"IDAT", pixels.data.substr(0, pixels.data.size() - 4)}, end},
         false,
         {}},
        {"stream checksum wrong in the next chunk",
         {head,
          palette,
          {"IDAT", pixels.data.substr(0, pixels.data.size() - 4)},
          {"IDAT", std::string(4, '\x55')},
          end},
         true,
         opaque},
        {"stream checksum wrong in the same chunk",
         {head,
          palette,
          {"IDAT", pixels.data.substr(0, pixels.data.size() - 4) + std::string(4, '\x55')},
          end},
         false,
         {}},
        // A 1-bit grey key of 2 counts by its low bit: 0, the first pixel's value.
        {"grey key beyond the depth",
         {header(2, 1, 1, 0),
          {"tRNS", std::string("\x00\x02", 2)},
          imageData(std::string("\x00\x40", 2)),
          end},
         true,
         {0, 0, 0, 0, 255, 255, 255, 255}},
        {"grey key of the wrong length",
         {header(2, 1, 1, 0),
          {"tRNS", std::string("\x00\x00\x00", 3)},
          imageData(std::string("\x00\x40", 2)),
          end},
         true,
         {0, 0, 0, 255, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        Image image;
        const bool decoded = decode(pngOf(c.chunks), image);
        EXPECT_EQ(decoded, c.decodes) << c.what;
        // Pixels are compared only where a decode was expected and happened; a wrong outcome has
        // been reported already.
        if (decoded && c.decodes) {
            EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.end()), c.rgba) << c.what;
        }
    }
}
