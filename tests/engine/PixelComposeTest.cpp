// The engine's own compositing for SDL's software renderer: the row loops against a plain per-pixel
// reference (the arithmetic of SDL's software blits), rectangles drawn at the edges, scaled and mirrored,
// runs of clear and opaque pixels, and pixels kept in another byte order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/PixelCompositor.h"
#include "engine/render/PixelOrder.h"
#include "engine/render/PixelRows.h"
#include "engine/render/PixelRuns.h"

using namespace engine;

namespace {

// Packs four channels with c0 in the lowest byte and alpha in the highest. Nothing is masked, so a
// value above 255 would spill into the next channel.
uint32_t pixel(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t a) {
    return c0 | (c1 << 8) | (c2 << 16) | (a << 24);
}
// Channel k of a packed pixel, k from 0 to 3, with 3 the alpha.
uint32_t ch(uint32_t p, int k) {
    return (p >> (8 * k)) & 0xFF;
}

// SDL 2's blits, pixel by pixel. Plain alpha blending of an unmodulated picture keeps dst under clear
// pixels, takes src under opaque ones and mixes the rest with a shift by 8; modulated, scaled and additive
// blits modulate, multiply the colour by alpha and divide by 255, rounding down.
uint32_t refBlend(uint32_t s, uint32_t d) {
    const uint32_t a = ch(s, 3);
    // Both shortcuts change the result and are not just faster. The shift by 8 divides by 256, so
    // an opaque 255 would come out as 254, and a clear pixel would turn a background of 100 into
    // 99.
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t o[4];
    // Each product is shifted on its own before the sum, so both round down. White over white at
    // alpha 128 gives 127 + 126 = 253, while adding first and shifting once would give 254.
    for (int k = 0; k < 3; ++k) o[k] = ((ch(s, k) * a) >> 8) + ((ch(d, k) * (255 - a)) >> 8);
    // Alpha is mixed as if the source channel were 255: alpha 128 over 255 gives 127 + 126 = 253.
    o[3] = ((a * 255) >> 8) + ((ch(d, 3) * (255 - a)) >> 8);
    return pixel(o[0], o[1], o[2], o[3]);
}
// Fills c with the source times the modulation, its colours then multiplied by the resulting
// alpha, and returns that alpha. The first loop has to finish before the second, which needs the
// modulated c[3]. A colour of 255 under modulation 200 becomes 200, and with a final alpha of 128
// it becomes 200 * 128 / 255 = 100.
uint32_t refModulatedSource(uint32_t s, const Modulation& m, uint32_t c[4]) {
    for (int k = 0; k < 4; ++k) c[k] = ch(s, k) * m.k[k] / 255;
    for (int k = 0; k < 3; ++k) c[k] = c[k] * c[3] / 255;
    return c[3];
}
uint32_t refBlendModulated(uint32_t s, uint32_t d, const Modulation& m) {
    uint32_t c[4];
    const uint32_t a = refModulatedSource(s, m, c);
    uint32_t o[4];
    // No clamp is needed: c[k] is at most a and the background's share at most 255 - a. With c =
    // 100, a = 128 and a background of 100 the result is 100 + 49 = 149.
    for (int k = 0; k < 4; ++k) o[k] = c[k] + (255 - a) * ch(d, k) / 255;
    return pixel(o[0], o[1], o[2], o[3]);
}
// Adds the colours, already multiplied by alpha, and stops at 255. The target's alpha stays as it
// was, and a clear source adds nothing.
uint32_t refAdd(uint32_t s, uint32_t d, const Modulation& m) {
    uint32_t c[4];
    refModulatedSource(s, m, c);
    uint32_t o[4];
    for (int k = 0; k < 3; ++k) o[k] = std::min<uint32_t>(255, c[k] + ch(d, k));
    o[3] = ch(d, 3);
    return pixel(o[0], o[1], o[2], o[3]);
}
// Scales all four channels separately. Unlike the blends it does not multiply the colour by alpha,
// and the target plays no part.
uint32_t refCopyModulated(uint32_t s, const Modulation& m) {
    uint32_t o[4];
    for (int k = 0; k < 4; ++k) o[k] = ch(s, k) * m.k[k] / 255;
    return pixel(o[0], o[1], o[2], o[3]);
}

// Pixels with every kind of alpha: runs of clear and opaque ones (the loops skip and copy those in groups)
// and single see-through ones among them.
std::vector<uint32_t> mixedPixels(size_t n, uint32_t seed) {
    // A fixed seed gives the same pixels on every run, so a reported mismatch can be reproduced.
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = rng() & 0xFFFFFF;
        // Stretches of five pixels step through the kinds, and the random bit mixes in the next
        // kind. The first five are clear or opaque, the next five opaque or of random alpha. Kind
        // 3 gives 1 to 254, so it is neither clear nor opaque.
        const int kind = static_cast<int>((i / 5 + rng() % 2) % 4);
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? rng() % 256 : 1 + rng() % 254;
        v[i] = rgb | (a << 24);
    }
    return v;
}

// Takes the factors in channel order, alpha last.
Modulation mod(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    Modulation m;
    m.k[0] = a, m.k[1] = b, m.k[2] = c, m.k[3] = d;
    return m;
}

}  // namespace

// Declared ahead because the tests hand these bodies to EachRowLoops before they are defined.
void everyModeMatchesTheReference();
void blendCoversEveryAlphaAndChannelValue();

// Each level of vector loops the processor takes, chosen in turn, the widest again afterwards.
class EachRowLoops {
  public:
    // Remembers the level in force at construction, so an object made while a narrower level is
    // set would restore that one.
    EachRowLoops() : widest_(rowLoops()) {}
    ~EachRowLoops() { useRowLoops(widest_); }
    template <typename F>
    void run(F&& body) {
        for (RowLoops loops : {RowLoops::Scalar, RowLoops::Sse2, RowLoops::Avx2}) {
            // A level the processor cannot run is refused and skipped, so on some machines fewer
            // passes are made.
            if (!useRowLoops(loops)) continue;
            SCOPED_TRACE(testing::Message() << "row loops " << static_cast<int>(loops));
            body();
        }
    }

  private:
    RowLoops widest_;
};

TEST(PixelRowsTest, EveryModeMatchesTheReferenceForAnyRowLength) {
    // The temporary lives until the end of the statement, so the level is put back only after the
    // last pass.
    EachRowLoops().run([] { everyModeMatchesTheReference(); });
}

TEST(PixelRowsTest, BlendCoversEveryAlphaAndChannelValue) {
    EachRowLoops().run([] { blendCoversEveryAlphaAndChannelValue(); });
}

TEST(PixelRowsTest, TheWidestLoopsAreChosenAndNoWiderOnesTaken) {
    // Read before any switch, as the later checks compare with it and it has to be in force again
    // when the test ends.
    const RowLoops widest = rowLoops();
    EXPECT_TRUE(useRowLoops(RowLoops::Scalar));
    EXPECT_EQ(rowLoops(), RowLoops::Scalar);
    EXPECT_TRUE(useRowLoops(widest));
    // A refused request must also leave the current level in place. Where Avx2 is already the
    // widest there is nothing wider to ask for.
    if (widest != RowLoops::Avx2) {
        EXPECT_FALSE(useRowLoops(RowLoops::Avx2));
        EXPECT_EQ(rowLoops(), widest);
    }
#if defined(__x86_64__)
    // SSE2 belongs to the x86-64 baseline, so the scalar loops can't be the widest there.
    EXPECT_NE(widest, RowLoops::Scalar);
#endif
}

void everyModeMatchesTheReference() {
    // Besides the default there is a tint alone, a fade alone, both together, and an extreme:
    // alpha factor 1 leaves an alpha of 1 for opaque pixels and 0 for the rest.
    const Modulation modulations[] = {Modulation{}, mod(200, 120, 255, 255), mod(255, 255, 255, 128),
                                      mod(30, 250, 90, 200), mod(0, 0, 0, 1)};
    // Lengths at and around 4, 8 and 16 exercise whole groups as well as leftovers: 13 is 8 + 4 +
    // 1, and 250 is 31 groups of eight with 2 over.
    const int lengths[] = {1, 3, 4, 5, 7, 8, 12, 13, 15, 16, 17, 33, 250};
    uint32_t seed = 1;
    for (const Modulation& m : modulations) {
        for (int n : lengths) {
            const std::vector<uint32_t> src = mixedPixels(n, seed++), dst = mixedPixels(n, seed++);
            // Pairs a row loop with its per-pixel reference. Mind the argument order: run takes
            // the destination first, ref takes the source first. The lambdas capture nothing,
            // which lets them convert to these function pointers.
            struct Mode {
                const char* name;
                void (*run)(uint32_t*, const uint32_t*, int, const Modulation&);
                uint32_t (*ref)(uint32_t, uint32_t, const Modulation&);
            } modes[] = {
                {"blend", [](uint32_t* d, const uint32_t* s, int k, const Modulation&) { blendRow(d, s, k); },
                 [](uint32_t s, uint32_t d, const Modulation&) { return refBlend(s, d); }},
                {"blend modulated", blendModulatedRow, refBlendModulated},
                // A picture made once, modulated and times its alpha, laid over: a modulated blend.
                {"over, premultiplied",
                 [](uint32_t* d, const uint32_t* s, int k, const Modulation& mm) {
                     // Works on a copy, since src is shared by all the modes. Each pixel is stored
                     // with its modulated alpha and its colour already multiplied by it, so
                     // overRow has to match the modulated blend exactly.
                     std::vector<uint32_t> made(s, s + k);
                     for (uint32_t& p : made) {
                         uint32_t c[4];
                         refModulatedSource(p, mm, c);
                         p = pixel(c[0], c[1], c[2], c[3]);
                     }
                     overRow(d, made.data(), k);
                 },
                 refBlendModulated},
                {"add", addRow, refAdd},
                {"copy modulated", copyModulatedRow,
                 [](uint32_t s, uint32_t, const Modulation& mm) { return refCopyModulated(s, mm); }},
                {"copy", [](uint32_t* d, const uint32_t* s, int k, const Modulation&) { copyRow(d, s, k); },
                 [](uint32_t s, uint32_t, const Modulation&) { return s; }},
            };
            for (const Mode& mode : modes) {
                // One pixel beyond the row on each side must stay as it is.
                std::vector<uint32_t> out(n + 2, 0x12345678u);
                // The row starts at out[1], leaving a guard pixel at each end.
                std::copy(dst.begin(), dst.end(), out.begin() + 1);
                mode.run(out.data() + 1, src.data(), n, m);
                EXPECT_EQ(out[0], 0x12345678u) << mode.name;
                EXPECT_EQ(out[n + 1], 0x12345678u) << mode.name;
                int wrong = 0;
                for (int i = 0; i < n; ++i) {
                    const uint32_t want = mode.ref(src[i], dst[i], m);
                    // The counter moves only on a mismatch, so at most three pixels are reported
                    // for a row.
                    if (out[i + 1] != want && wrong++ < 3)
                        ADD_FAILURE()
                            << mode.name << " n=" << n << " i=" << i << ": src " << std::hex << src[i]
                            << " dst " << dst[i] << " got " << out[i + 1] << " want " << want;
                }
            }
        }
    }
}

void blendCoversEveryAlphaAndChannelValue() {
    // Each source value against each alpha over a few backgrounds: rows of 256 (sixteen groups of four
    // with the alpha changing inside each group).
    std::vector<uint32_t> src(256), out(256), dst(256);
    for (uint32_t a = 0; a < 256; ++a) {
        // Alpha moves on by one with each pixel, and over all values of a each v meets each alpha
        // once. The other two channels are derived from v, so the channels differ within a pixel.
        for (uint32_t v = 0; v < 256; ++v) src[v] = pixel(v, 255 - v, (v * 7) & 255, (a + v) & 255);
        for (uint32_t back : {0x00000000u, 0xFFFFFFFFu, 0xFF804020u, 0x7F10E0B0u}) {
            // The factor reaches the three colour bytes only, so the colours vary along the row
            // while the background keeps its alpha: clear, opaque or 0x7F.
            for (uint32_t v = 0; v < 256; ++v) dst[v] = back ^ (v * 0x010101u);
            // blendRow writes over its destination, so dst is kept aside for the reference.
            out = dst;
            blendRow(out.data(), src.data(), 256);
            for (uint32_t v = 0; v < 256; ++v) ASSERT_EQ(out[v], refBlend(src[v], dst[v])) << a << " " << v;
        }
    }
}

namespace {

// A w x h picture whose every texel is different, opaque.
std::vector<uint32_t> numbered(int w, int h) {
    std::vector<uint32_t> v(static_cast<size_t>(w) * h);
    // Counting from 1 under a full alpha byte keeps the texels distinct as long as the picture has
    // fewer than 2^24 of them.
    for (size_t i = 0; i < v.size(); ++i) v[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    return v;
}

// The texel SDL's scaling blit puts at output step i of n over a span of len texels.
int sdlStep(int i, int len, int n) {
    // Steps in 16.16 fixed point and samples from the middle of a step. For 3 texels over 10
    // pixels inc is 19660: step 2 gives 49150 >> 16 = 0, step 3 gives 68810 >> 16 = 1 and step 9
    // gives 2. At equal sizes step i gives texel i. n must not be zero.
    const uint32_t inc = static_cast<uint32_t>((static_cast<uint64_t>(len) << 16) / static_cast<uint64_t>(n));
    return static_cast<int>((inc / 2 + inc * static_cast<uint32_t>(i)) >> 16);
}

}  // namespace

TEST(PixelCompositorTest, RectanglesLandTexelForTexelAtEdgesScaledAndMirrored) {
    constexpr int kW = 23, kH = 17, kTexW = 9, kTexH = 7;
    std::vector<uint32_t> texels = numbered(kTexW, kTexH);
    const PixelSheet picture{texels.data(), kTexW, kTexH, kTexW};
    struct Case {
        const char* what;
        PixelRect src, dst;
        bool flipX, flipY;
    } cases[] = {
        {"one to one inside", {1, 1, 5, 4}, {3, 2, 5, 4}, false, false},
        {"off the left and top", {0, 0, 9, 7}, {-4, -3, 9, 7}, false, false},
        {"off the right and bottom", {0, 0, 9, 7}, {18, 13, 9, 7}, false, false},
        {"mirrored across", {2, 0, 6, 7}, {4, 5, 6, 7}, true, false},
        {"mirrored both ways, off the left", {0, 0, 9, 7}, {-2, 3, 9, 7}, true, true},
        {"scaled up", {1, 2, 3, 3}, {1, 1, 10, 7}, false, false},
        {"scaled down", {0, 0, 9, 7}, {2, 2, 4, 3}, false, false},
        {"scaled up, mirrored, off the bottom right", {0, 0, 9, 7}, {10, 8, 20, 13}, true, true},
        {"wholly off", {0, 0, 9, 7}, {23, 0, 9, 7}, false, false},
    };
    PixelCompositor compositor;
    for (const Case& c : cases) {
        // The texels run from 0xFF000001 to 0xFF00003F, so none can be mistaken for this
        // background.
        std::vector<uint32_t> target(kW * kH, 0xFF0000FFu);
        compositor.setTarget(PixelSheet{target.data(), kW, kH, kW});
        compositor.draw(picture, c.src, c.dst, c.flipX, c.flipY, PixelMode::Copy, Modulation{});
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint32_t want = 0xFF0000FFu;
                // Steps count from the rectangle's own corner, not from the clipped one. Off the
                // left and top by 4 and 3, target pixel (0, 0) must show column 4 of row 3.
                const int i = x - c.dst.x, j = y - c.dst.y;
                if (i >= 0 && j >= 0 && i < c.dst.w && j < c.dst.h) {
                    const int across = sdlStep(i, c.src.w, c.dst.w), down = sdlStep(j, c.src.h, c.dst.h);
                    // Mirroring happens after scaling and inside the source rectangle. With src.x
                    // 2 and width 6, step 0 reads column 2 + 5 = 7.
                    const int tx = c.src.x + (c.flipX ? c.src.w - 1 - across : across);
                    const int ty = c.src.y + (c.flipY ? c.src.h - 1 - down : down);
                    want = texels[ty * kTexW + tx];
                }
                ASSERT_EQ(target[y * kW + x], want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(PixelCompositorTest, RunsSkipClearAndCopyOpaquePixelsWithTheSameResult) {
    // A picture of clear, opaque and see-through stretches; drawn by runs and pixel by pixel.
    constexpr int kW = 37, kH = 5;
    std::vector<uint32_t> texels(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Bands are six texels wide and move left by three with each row. In row 0 columns 0
            // to 5 are clear, 6 to 11 opaque and 12 to 17 see-through, which the kindOf checks
            // rely on.
            const int band = (x + 3 * y) / 6 % 3;
            const uint32_t a = band == 0 ? 0 : band == 1 ? 255 : 40 + 20 * y;
            texels[y * kW + x] = pixel(x * 6, y * 40, 200 - x, a);
        }
    PixelRuns runs;
    runs.build(texels.data(), kW, kH, kW);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.kindOf(0, 0, 6, 1), PixelRuns::kClear);
    EXPECT_EQ(runs.kindOf(6, 0, 6, 1), PixelRuns::kOpaque);
    EXPECT_EQ(runs.kindOf(12, 0, 6, 1), PixelRuns::kMixed) << "see-through";
    EXPECT_EQ(runs.kindOf(5, 0, 2, 1), PixelRuns::kMixed) << "clear and opaque";
    // In row 1 the opaque band ends at column 8, so columns 9 to 11 are see-through and the two
    // rows together are mixed.
    EXPECT_EQ(runs.kindOf(6, 0, 6, 2), PixelRuns::kMixed) << "the next row is shifted";
    const PixelSheet plain{texels.data(), kW, kH, kW};
    PixelSheet withRuns = plain;
    // The sheet only points at the runs, so they have to outlive the drawing. This pointer is the
    // sole difference between the two sheets.
    withRuns.runs = &runs;
    const PixelMode modes[] = {PixelMode::Blend, PixelMode::BlendModulated, PixelMode::Add};
    for (PixelMode mode : modes) {
        std::vector<uint32_t> a = mixedPixels(50 * 9, 7), b = a;
        PixelCompositor compositor;
        // The source starts at column 3 and two columns fall off the left edge, so the first
        // visible texel is column 5, inside a band. Runs therefore have to be taken up part of the
        // way through.
        const PixelRect src{3, 0, 31, 5}, dst{-2, 2, 31, 5};
        const Modulation m = mod(255, 200, 100, 180);
        compositor.setTarget(PixelSheet{a.data(), 50, 9, 50});
        compositor.draw(withRuns, src, dst, false, false, mode, m);
        compositor.setTarget(PixelSheet{b.data(), 50, 9, 50});
        compositor.draw(plain, src, dst, false, false, mode, m);
        // Compares the whole targets, so a stray write outside the rectangle would show as well.
        EXPECT_EQ(a, b) << "mode " << static_cast<int>(mode);
    }
}

TEST(PixelOrderTest, FormatsAndATargetInTheOtherOrderGiveTheSamePicture) {
    // For a format that is refused, the order entry is only a filler and is not checked.
    struct FormatCase {
        Uint32 format;
        bool ok;
        PixelOrder order;
    } formats[] = {
        {SDL_PIXELFORMAT_RGBA32, true, PixelOrder::Rgba},
        {SDL_PIXELFORMAT_BGRA32, true, PixelOrder::Bgra},
        {SDL_PIXELFORMAT_XRGB8888, true, PixelOrder::Bgra},
        {SDL_PIXELFORMAT_XBGR8888, true, PixelOrder::Rgba},
        {SDL_PIXELFORMAT_ARGB32, false, PixelOrder::Rgba},
        {SDL_PIXELFORMAT_RGB565, false, PixelOrder::Rgba},
        {SDL_PIXELFORMAT_RGB24, false, PixelOrder::Rgba},
    };
    for (const FormatCase& f : formats) {
        SDL_PixelFormat* format = SDL_AllocFormat(f.format);
        ASSERT_TRUE(format);
        PixelOrder order = PixelOrder::Rgba;
        EXPECT_EQ(pixelOrderOf(format, order), f.ok) << SDL_GetPixelFormatName(f.format);
        if (f.ok) {
            EXPECT_EQ(order, f.order) << SDL_GetPixelFormatName(f.format);
        }
        SDL_FreeFormat(format);
    }
    // The same tinted, faded picture over the same background, composed in each order; read back as RGBA.
    const uint8_t picture[] = {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0, 200, 100, 50, 77};
    // Four opaque pixels, under an opaque, a half see-through, a clear and a faint one.
    const uint8_t background[] = {0, 0, 255, 255, 40, 80, 120, 255, 1, 2, 3, 255, 250, 240, 230, 255};
    const Color4B tint(200, 255, 100, 220);
    std::vector<uint8_t> results[2];
    const PixelOrder orders[] = {PixelOrder::Rgba, PixelOrder::Bgra};
    for (int o = 0; o < 2; ++o) {
        uint32_t texels[4], target[4];
        toPixelOrder(picture, 4, orders[o], texels);
        toPixelOrder(background, 4, orders[o], target);
        PixelCompositor compositor;
        compositor.setTarget(PixelSheet{target, 4, 1, 4});
        // The tint must be put into the same order as the texels, or its red factor would land on
        // blue in the Bgra pass.
        compositor.draw(PixelSheet{texels, 4, 1, 4}, PixelRect{0, 0, 4, 1}, PixelRect{0, 0, 4, 1}, false,
                        false, PixelMode::BlendModulated, modulationIn(orders[o], tint));
        results[o].resize(16);
        // RGBA to the order and back is the same swap.
        toPixelOrder(reinterpret_cast<const uint8_t*>(target), 4, orders[o], target);
        std::memcpy(results[o].data(), target, 16);
    }
    EXPECT_EQ(results[0], results[1]);
    // Guards against two equal results that come from drawing nothing. Red 255 tinted by 200 and
    // faded by 220 gives 200 * 220 / 255 = 172, where the background had 0.
    EXPECT_NE(results[0][0], background[0]) << "red drawn over blue";
}
