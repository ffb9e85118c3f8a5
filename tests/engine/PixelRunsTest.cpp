#include <gtest/gtest.h>

#include <vector>

#include "engine/render/PixelRuns.h"

using engine::PixelRuns;

namespace {

PixelRuns::Kind kindOf(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    return a == 0 ? PixelRuns::kClear : a == 255 ? PixelRuns::kOpaque : PixelRuns::kMixed;
}

}  // namespace

// Rows of stretches of every kind and length, shorter and longer than the blocks the runs are found by, in
// pictures whose rows are wider or narrower than their pitch: each row's runs are the fewest that tell
// every pixel's kind.
TEST(PixelRunsTest, EachRowIsTheFewestRunsThatTellEveryPixel) {
    uint32_t state = 7;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int width : {1, 7, 8, 9, 31, 100, 333}) {
        const int height = 6, pitch = width + 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch;) {
                const int length = 1 + static_cast<int>(next() >> 16) % 40;
                const int kind = static_cast<int>(next() >> 20) % 3;
                for (int k = 0; k < length && x < pitch; ++k, ++x) {
                    const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + (next() >> 24) % 254;
                    pixels[static_cast<size_t>(y) * pitch + x] = alpha << 24 | (next() & 0xFFFFFF);
                }
            }
        PixelRuns runs;
        runs.build(pixels.data(), width, height, pitch);
        ASSERT_FALSE(runs.empty());
        for (int y = 0; y < height; ++y) {
            int x = 0;
            for (const PixelRuns::Run* r = runs.rowBegin(y); r != runs.rowEnd(y); ++r) {
                ASSERT_GT(r->end, x) << width << " row " << y;
                if (r != runs.rowBegin(y)) {
                    EXPECT_NE(r->kind, (r - 1)->kind) << width << " row " << y;
                }
                for (; x < r->end; ++x)
                    ASSERT_EQ(kindOf(pixels[static_cast<size_t>(y) * pitch + x]), r->kind)
                        << width << " at " << x << "," << y;
            }
            EXPECT_EQ(x, width) << "row " << y;
        }
    }
    PixelRuns tooWide;
    std::vector<uint32_t> row(70000, 0xFF000000u);
    tooWide.build(row.data(), 70000, 1, 70000);
    EXPECT_TRUE(tooWide.empty());
}
