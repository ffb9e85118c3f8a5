/*
 * Cuts each picture row into runs of clear, opaque or mixed pixels, so that drawing can skip or
 * copy whole stretches. build puts the runs of all rows into one list and notes where each row
 * starts; kindOf uses them to tell whether a rectangle is of a single kind.
 */
#include "engine/render/PixelRuns.h"

#include <cstddef>

namespace engine {

namespace {

PixelRuns::Kind kindOfPixel(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    return a == 0 ? PixelRuns::kClear : a == 255 ? PixelRuns::kOpaque : PixelRuns::kMixed;
}

constexpr int kBlock = 8;

// Where the run of `kind` that starts at `x` ends: whole blocks of pixels first (clear ones while no alpha
// bit is set in the block, opaque ones while all are), then pixel by pixel.
int runEnd(const uint32_t* row, int x, int width, PixelRuns::Kind kind) {
    int end = x + 1;
    if (kind == PixelRuns::kClear) {
        for (; end + kBlock <= width; end += kBlock) {
            uint32_t any = 0;
            for (int k = 0; k < kBlock; ++k) any |= row[end + k];
            if (any >> 24) break;
        }
    } else if (kind == PixelRuns::kOpaque) {
        for (; end + kBlock <= width; end += kBlock) {
            uint32_t all = 0xFFFFFFFFu;
            for (int k = 0; k < kBlock; ++k) all &= row[end + k];
            if ((all >> 24) != 255) break;
        }
    }
    while (end < width && kindOfPixel(row[end]) == kind) ++end;
    return end;
}

}  // namespace

void PixelRuns::build(const uint32_t* pixels, int width, int height, int pitch) {
    runs_.clear();
    rowStart_.clear();
    // A run's end is kept in 16 bits, so wider pictures get no runs.
    if (!pixels || width <= 0 || height <= 0 || width > UINT16_MAX) return;
    rowStart_.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width;) {
            const Kind kind = kindOfPixel(row[x]);
            x = runEnd(row, x, width, kind);
            // The end is exclusive: 3 clear then 5 opaque pixels give ends 3 and 8.
            runs_.push_back(Run{static_cast<uint16_t>(x), kind});
        }
    }
    // One closing entry marks where the last row's runs end.
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
    runs_.shrink_to_fit();
}

PixelRuns::Kind PixelRuns::kindOf(int x, int y, int w, int h) const {
    if (empty() || w <= 0 || h <= 0) return kMixed;
    Kind kind = kMixed;
    for (int row = y; row < y + h; ++row) {
        const Run* r = find(row, x);
        // Neighbouring runs differ in kind, so a run ending before x + w can't cover the row's
        // part alone.
        if (r == rowEnd(row) || r->end < x + w || r->kind == kMixed) return kMixed;
        if (row > y && r->kind != kind) return kMixed;
        kind = r->kind;
    }
    return kind;
}

}  // namespace engine
