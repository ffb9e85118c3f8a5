#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace engine {

namespace {

bool samePoints(const Vec2 (&a)[4], const Vec2 (&b)[4]) {
    for (int k = 0; k < 4; ++k) {
        if (a[k].x != b[k].x || a[k].y != b[k].y) return false;
    }
    return true;
}

}  // namespace

bool sameQuad(const DrawQuad& a, const DrawQuad& b) {
    return a.texture == b.texture && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a && a.blend == b.blend && a.globalZ == b.globalZ &&
           samePoints(a.pos, b.pos) && samePoints(a.uv, b.uv);
}

namespace {
// More distinct global z values than this in one frame are sorted by merging instead of counting.
constexpr size_t kMaxLevels = 64;
}  // namespace

void RenderQueue::clear() {
    count_ = 0;
    zs_.clear();
    ordered_ = false;
}

void RenderQueue::sort() {
    const size_t n = zs_.size();
    const float* z = zs_.data();
    order_.resize(n);
    ordered_ = true;

    // The quads come in runs of equal z (the tiles, the blasts, ...): each run's level (the place of its z
    // among the frame's distinct values), and the quads counted per level.
    levels_.clear();
    runs_.clear();
    runs_.reserve(n);  // at most one run a quad: grows only with the quads
    uint32_t count[kMaxLevels] = {};
    bool sorted = true;
    for (size_t i = 0; i < n;) {
        size_t end = i + 1;
        while (end < n && z[end] == z[i]) ++end;
        if (i > 0 && z[i] < z[i - 1]) sorted = false;
        const size_t level = std::find(levels_.begin(), levels_.end(), z[i]) - levels_.begin();
        if (level == levels_.size()) {
            if (levels_.size() == kMaxLevels) {
                mergeSort();
                return;
            }
            levels_.push_back(z[i]);
        }
        runs_.push_back(
            {static_cast<uint32_t>(i), static_cast<uint32_t>(end - i), static_cast<uint8_t>(level)});
        count[level] += static_cast<uint32_t>(end - i);
        i = end;
    }
    uint32_t* order = order_.data();
    if (sorted) {
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
        return;
    }
    // Each level's first place: after every quad of a lower level. Then the runs go to their places in tree
    // order.
    uint32_t start[kMaxLevels];
    for (size_t a = 0; a < levels_.size(); ++a) {
        uint32_t below = 0;
        for (size_t b = 0; b < levels_.size(); ++b) below += levels_[b] < levels_[a] ? count[b] : 0;
        start[a] = below;
    }
    for (const Run& r : runs_) {
        const uint32_t first = r.first, length = r.length;
        uint32_t* out = order + start[r.level];
        for (uint32_t k = 0; k < length; ++k) out[k] = first + k;
        start[r.level] += length;
    }
}

// A bottom-up merge sort of the indices through scratch_: stable, and with both kept between frames it
// allocates nothing (std::stable_sort takes a temporary buffer every call).
void RenderQueue::mergeSort() {
    const size_t n = zs_.size();
    const float* z = zs_.data();
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
    scratch_.resize(n);
    uint32_t* src = order_.data();
    uint32_t* dst = scratch_.data();
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) {
                // Ties take the left run first, which keeps tree order.
                if (z[src[b]] < z[src[a]]) {
                    dst[out++] = src[b++];
                } else {
                    dst[out++] = src[a++];
                }
            }
            while (a < mid) dst[out++] = src[a++];
            while (b < hi) dst[out++] = src[b++];
        }
        std::swap(src, dst);
    }
    if (src != order_.data()) std::copy(src, src + n, order_.data());
}

}  // namespace engine
