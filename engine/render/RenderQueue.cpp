#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace engine {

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
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = !(z[i] < z[i - 1]);
    if (sorted) {
        for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
        return;
    }

    // Each quad's level (the place of its z among the frame's distinct values), counted per level.
    levels_.clear();
    bucket_.resize(n);
    uint32_t count[kMaxLevels] = {};
    float lastZ = 0;
    size_t last = kMaxLevels;
    for (size_t i = 0; i < n; ++i) {
        if (last == kMaxLevels || z[i] != lastZ) {
            lastZ = z[i];
            last = std::find(levels_.begin(), levels_.end(), lastZ) - levels_.begin();
            if (last == levels_.size()) {
                if (levels_.size() == kMaxLevels) {
                    mergeSort();
                    return;
                }
                levels_.push_back(lastZ);
            }
        }
        bucket_[i] = static_cast<uint8_t>(last);
        ++count[last];
    }
    // Each level's first place: after every quad of a lower level. Then the quads go to their places in
    // tree order.
    uint32_t start[kMaxLevels];
    for (size_t a = 0; a < levels_.size(); ++a) {
        uint32_t below = 0;
        for (size_t b = 0; b < levels_.size(); ++b) below += levels_[b] < levels_[a] ? count[b] : 0;
        start[a] = below;
    }
    const uint8_t* level = bucket_.data();
    for (size_t i = 0; i < n; ++i) order_[start[level[i]]++] = static_cast<uint32_t>(i);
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
