#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderQueue::clear() {
    quads_.clear();
    next_ = 0;
}

void RenderQueue::push(const DrawQuad& q) {
    quads_.push_back(q);
    DrawQuad& added = quads_.back();
    added.order = next_++;
    if (std::isnan(added.globalZ)) added.globalZ = 0;
}

// A bottom-up merge sort through scratch_: stable, and with both buffers kept between frames it allocates
// nothing (std::stable_sort takes a temporary buffer every call).
void RenderQueue::sort() {
    const size_t n = quads_.size();
    if (n < 2) return;
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = !(quads_[i].globalZ < quads_[i - 1].globalZ);
    if (sorted) return;

    scratch_.resize(n);
    std::vector<DrawQuad>* src = &quads_;
    std::vector<DrawQuad>* dst = &scratch_;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) {
                // Ties take the left run first, which keeps tree order.
                if ((*src)[b].globalZ < (*src)[a].globalZ) {
                    (*dst)[out++] = (*src)[b++];
                } else {
                    (*dst)[out++] = (*src)[a++];
                }
            }
            while (a < mid) (*dst)[out++] = (*src)[a++];
            while (b < hi) (*dst)[out++] = (*src)[b++];
        }
        std::swap(src, dst);
    }
    if (src != &quads_) quads_.swap(scratch_);
}

}  // namespace engine
