/*
 * Draws rectangles of one pixel sheet onto another in software, row by row. setTarget comes first,
 * since it sizes the scratch rows and resets the clip, which setClip may then narrow. draw cuts
 * the destination to the clip and takes one of three paths: run by run when the picture carries
 * runs, straight from its rows when columns map one to one, or through a gathered scratch row when
 * scaled or mirrored horizontally. drawRow hands the pixel arithmetic to the row function for the
 * mode.
 */
#include "engine/render/PixelCompositor.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVEK_COMPOSITOR_SSE2 1
#endif

namespace engine {

namespace {

// The texel index for each output step along one axis, as SDL's scaling blit picks it.
struct Steps {
    // 16.16 fixed point: for 2 texels over 4 pixels inc is 32768 and first 16384, so steps 0 to 3
    // read texels 0, 0, 1, 1. As inc rounds down, the last step stays below srcLen, for lengths
    // under 65536.
    uint32_t inc, first;
    // dstLen must not be zero; draw turns away empty rectangles before it builds any Steps.
    Steps(int srcLen, int dstLen)
        : inc(static_cast<uint32_t>((static_cast<uint64_t>(srcLen) << 16) / static_cast<uint64_t>(dstLen))),
          first(inc / 2) {}
    int at(int i) const { return static_cast<int>((first + inc * static_cast<uint32_t>(i)) >> 16); }
};

void drawRow(uint32_t* out, const uint32_t* in, int n, PixelMode mode, const Modulation& m) {
    switch (mode) {
        case PixelMode::Copy:
            copyRow(out, in, n);
            break;
        case PixelMode::CopyModulated:
            copyModulatedRow(out, in, n, m);
            break;
        case PixelMode::Blend:
            blendRow(out, in, n);
            break;
        case PixelMode::BlendModulated:
            blendModulatedRow(out, in, n, m);
            break;
        case PixelMode::Over:
            overRow(out, in, n);
            break;
        case PixelMode::Add:
            addRow(out, in, n, m);
            break;
    }
}

// A row of opaque pixels copied; the short rows of sprites in a few 16-byte moves, the last one overlapping.
inline void copyPixels(uint32_t* dst, const uint32_t* src, int n) {
#if TORVEK_COMPOSITOR_SSE2
    // Below 4 pixels the closing move at n - 4 would start before the row. For n = 10 the moves
    // start at 0, 4 and 6, rewriting two pixels with the same values.
    if (n >= 4 && n <= 64) {
        for (int i = 0; i + 4 < n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 4)));
        return;
    }
#endif
    std::memcpy(dst, src, static_cast<size_t>(n) * 4);
}

// The picture row each target row reads, stepping down the way SDL's scaling blit does.
struct RowSource {
    const uint32_t* texels;
    size_t pitch;
    Steps down;
    int srcY, srcH, dstY;
    bool flipY;
    int rowAt(int y) const {
        // Counted from the uncut top of the destination, so a clip leaves out rows without
        // shifting the rest. Flipped, step 0 reads the last source row.
        const int step = down.at(y - dstY);
        return srcY + (flipY ? srcH - 1 - step : step);
    }
    const uint32_t* at(int sy) const { return texels + static_cast<size_t>(sy) * pitch; }
};

}  // namespace

void PixelCompositor::setTarget(const PixelSheet& target) {
    target_ = target;
    clip_ = PixelRect{0, 0, target.width, target.height};
    // A drawn row is cut to the target, so no gathered row is wider than it.
    if (static_cast<int>(columns_.size()) < target.width) {
        // Both scratch rows are resized together, so the size of one stands for both; a smaller
        // target keeps the larger rows.
        columns_.resize(static_cast<size_t>(target.width));
        row_.resize(static_cast<size_t>(target.width));
    }
}

void PixelCompositor::setClip(const PixelRect& clip) {
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, target_.width), y1 = std::min(clip.y + clip.h, target_.height);
    // A clip wholly outside the target gets zero width or height, which draw and fill take as
    // nothing to do.
    clip_ = PixelRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void PixelCompositor::draw(const PixelSheet& picture, const PixelRect& src, const PixelRect& dst, bool flipX,
                           bool flipY, PixelMode mode, const Modulation& m) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !target_.pixels || !picture.pixels) return;
    // A source rectangle reaching outside the picture is refused whole, not cut, since cutting it
    // would change the scale.
    if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return;
    const int x0 = std::max(dst.x, clip_.x), x1 = std::min(dst.x + dst.w, clip_.x + clip_.w);
    const int y0 = std::max(dst.y, clip_.y), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    // Kept in locals: stores into the pixels could otherwise be taken to change the sheets' sizes.
    const size_t targetPitch = static_cast<size_t>(target_.pitch);
    uint32_t* out = target_.pixels + static_cast<size_t>(y0) * targetPitch + x0;
    const RowSource rows{
        picture.pixels, static_cast<size_t>(picture.pitch), Steps(src.h, dst.h), src.y, src.h, dst.y, flipY};
    // A row read straight from the picture when texels run one to one, left to right; else gathered.
    const bool direct = src.w == dst.w && !flipX;
    const int sx = src.x + (x0 - dst.x);
    // The copy modes write clear pixels too, so they can't use the runs.
    if (direct && picture.runs && !picture.runs->empty() && mode != PixelMode::Copy &&
        mode != PixelMode::CopyModulated) {
        // Run by run: clear runs left out, opaque ones copied when blending plainly.
        const PixelRuns& runs = *picture.runs;
        const bool plainBlend = mode == PixelMode::Blend;
        const int end = sx + n;
        for (int y = y0; y < y1; ++y, out += targetPitch) {
            const int sy = rows.rowAt(y);
            const uint32_t* in = rows.at(sy);
            // Shifted so that one picture column indexes both rows: o + sx is out.
            uint32_t* const o = out - sx;
            int from = sx;
            // The walk needs no row-end test: runs built for this picture's size reach its width,
            // and end is no greater than that.
            for (const PixelRuns::Run* r = runs.find(sy, sx); from < end; ++r) {
                const int to = std::min<int>(r->end, end);
                if (r->kind == PixelRuns::kOpaque && plainBlend)
                    copyPixels(o + from, in + from, to - from);
                else if (r->kind != PixelRuns::kClear)
                    drawRow(o + from, in + from, to - from, mode, m);
                from = to;
            }
        }
        return;
    }
    if (direct) {
        for (int y = y0; y < y1; ++y, out += targetPitch) {
            const uint32_t* in = rows.at(rows.rowAt(y)) + sx;
            if (mode == PixelMode::Copy)
                copyPixels(out, in, n);
            else
                drawRow(out, in, n, mode, m);
        }
        return;
    }
    const Steps across(src.w, dst.w);
    int* const columns = columns_.data();
    uint32_t* const row = row_.data();
    // The columns are the same for each row, so they are worked out once. With flipX and src.w =
    // 4, step 0 reads src.x + 3.
    for (int i = 0; i < n; ++i) {
        const int step = across.at(x0 - dst.x + i);
        columns[i] = src.x + (flipX ? src.w - 1 - step : step);
    }
    for (int y = y0; y < y1; ++y, out += targetPitch) {
        const uint32_t* in = rows.at(rows.rowAt(y));
        for (int i = 0; i < n; ++i) row[i] = in[columns[i]];
        drawRow(out, row, n, mode, m);
    }
}

// Overwrites the pixels inside the clip, alpha included; nothing is blended.
void PixelCompositor::fill(const PixelRect& dst, uint32_t pixel) {
    const int x0 = std::max(dst.x, clip_.x), x1 = std::min(dst.x + dst.w, clip_.x + clip_.w);
    const int y0 = std::max(dst.y, clip_.y), y1 = std::min(dst.y + dst.h, clip_.y + clip_.h);
    if (x0 >= x1 || y0 >= y1 || !target_.pixels) return;
    for (int y = y0; y < y1; ++y)
        fillRow(target_.pixels + static_cast<size_t>(y) * target_.pitch + x0, pixel, x1 - x0);
}

}  // namespace engine
