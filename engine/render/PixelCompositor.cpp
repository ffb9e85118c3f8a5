#include "engine/render/PixelCompositor.h"

#include <algorithm>

namespace engine {

namespace {

// The texel index for each output step along one axis, as SDL's scaling blit picks it.
struct Steps {
    uint32_t inc, first;
    Steps(int srcLen, int dstLen)
        : inc(static_cast<uint32_t>((static_cast<uint64_t>(srcLen) << 16) / static_cast<uint64_t>(dstLen))),
          first(inc / 2) {}
    int at(int i) const { return static_cast<int>((first + inc * static_cast<uint32_t>(i)) >> 16); }
};

}  // namespace

void PixelCompositor::drawRow(uint32_t* out, const uint32_t* in, int n, PixelMode mode, const Modulation& m) {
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
        case PixelMode::Add:
            addRow(out, in, n, m);
            break;
    }
}

void PixelCompositor::draw(const PixelSheet& picture, const PixelRect& src, const PixelRect& dst, bool flipX,
                           bool flipY, PixelMode mode, const Modulation& m) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !target_.pixels || !picture.pixels) return;
    if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return;
    const int x0 = std::max(dst.x, 0), x1 = std::min(dst.x + dst.w, target_.width);
    const int y0 = std::max(dst.y, 0), y1 = std::min(dst.y + dst.h, target_.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    const Steps across(src.w, dst.w), down(src.h, dst.h);
    // A row read straight from the picture when texels run one to one, left to right; else gathered.
    const bool direct = src.w == dst.w && !flipX;
    const bool byRuns =
        picture.runs && !picture.runs->empty() && mode != PixelMode::Copy && mode != PixelMode::CopyModulated;
    if (!direct) {
        if (static_cast<int>(columns_.size()) < n) {
            columns_.resize(n);
            row_.resize(n);
        }
        for (int i = 0; i < n; ++i) {
            const int step = across.at(x0 - dst.x + i);
            columns_[i] = src.x + (flipX ? src.w - 1 - step : step);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const int step = down.at(y - dst.y);
        const int sy = src.y + (flipY ? src.h - 1 - step : step);
        const uint32_t* in = picture.pixels + static_cast<size_t>(sy) * picture.pitch;
        uint32_t* out = target_.pixels + static_cast<size_t>(y) * target_.pitch + x0;
        if (direct && byRuns) {
            // Run by run: clear runs left out, opaque ones copied when blending plainly.
            const int sx = src.x + (x0 - dst.x), end = sx + n;
            int from = sx;
            for (const PixelRuns::Run* r = picture.runs->find(sy, sx); from < end; ++r) {
                const int to = std::min<int>(r->end, end);
                if (r->kind == PixelRuns::kOpaque && mode == PixelMode::Blend)
                    copyRow(out + (from - sx), in + from, to - from);
                else if (r->kind != PixelRuns::kClear)
                    drawRow(out + (from - sx), in + from, to - from, mode, m);
                from = to;
            }
            continue;
        }
        if (direct) {
            drawRow(out, in + src.x + (x0 - dst.x), n, mode, m);
            continue;
        }
        for (int i = 0; i < n; ++i) row_[i] = in[columns_[i]];
        drawRow(out, row_.data(), n, mode, m);
    }
}

void PixelCompositor::fill(const PixelRect& dst, uint32_t pixel) {
    const int x0 = std::max(dst.x, 0), x1 = std::min(dst.x + dst.w, target_.width);
    const int y0 = std::max(dst.y, 0), y1 = std::min(dst.y + dst.h, target_.height);
    if (x0 >= x1 || y0 >= y1 || !target_.pixels) return;
    for (int y = y0; y < y1; ++y)
        fillRow(target_.pixels + static_cast<size_t>(y) * target_.pitch + x0, pixel, x1 - x0);
}

}  // namespace engine
