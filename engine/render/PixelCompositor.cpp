#include "engine/render/PixelCompositor.h"

#include <algorithm>
#include <cstring>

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
        case PixelMode::Add:
            addRow(out, in, n, m);
            break;
    }
}

// Run by run: clear runs left out, opaque ones copied when blending plainly.
void drawRuns(uint32_t* out, const uint32_t* in, const PixelRuns& runs, int sy, int sx, int n, PixelMode mode,
              const Modulation& m) {
    const int end = sx + n;
    out -= sx;
    int from = sx;
    for (const PixelRuns::Run* r = runs.find(sy, sx); from < end; ++r) {
        const int to = std::min<int>(r->end, end);
        if (r->kind == PixelRuns::kOpaque && mode == PixelMode::Blend)
            std::memcpy(out + from, in + from, static_cast<size_t>(to - from) * 4);
        else if (r->kind != PixelRuns::kClear)
            drawRow(out + from, in + from, to - from, mode, m);
        from = to;
    }
}

}  // namespace

void PixelCompositor::draw(const PixelSheet& picture, const PixelRect& src, const PixelRect& dst, bool flipX,
                           bool flipY, PixelMode mode, const Modulation& m) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || !target_.pixels || !picture.pixels) return;
    if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return;
    const int x0 = std::max(dst.x, 0), x1 = std::min(dst.x + dst.w, target_.width);
    const int y0 = std::max(dst.y, 0), y1 = std::min(dst.y + dst.h, target_.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    const Steps across(src.w, dst.w), down(src.h, dst.h);
    // Kept in locals: stores into the pixels could otherwise be taken to change the sheets' sizes.
    const size_t targetPitch = static_cast<size_t>(target_.pitch),
                 picturePitch = static_cast<size_t>(picture.pitch);
    const uint32_t* const texels = picture.pixels;
    uint32_t* out = target_.pixels + static_cast<size_t>(y0) * targetPitch + x0;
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
    const int sx = src.x + (x0 - dst.x);
    for (int y = y0; y < y1; ++y, out += targetPitch) {
        const int step = down.at(y - dst.y);
        const int sy = src.y + (flipY ? src.h - 1 - step : step);
        const uint32_t* in = texels + static_cast<size_t>(sy) * picturePitch;
        if (direct && byRuns) {
            drawRuns(out, in, *picture.runs, sy, sx, n, mode, m);
        } else if (direct) {
            if (mode == PixelMode::Copy)
                std::memcpy(out, in + sx, static_cast<size_t>(n) * 4);
            else
                drawRow(out, in + sx, n, mode, m);
        } else {
            const int* columns = columns_.data();
            uint32_t* row = row_.data();
            for (int i = 0; i < n; ++i) row[i] = in[columns[i]];
            drawRow(out, row, n, mode, m);
        }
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
