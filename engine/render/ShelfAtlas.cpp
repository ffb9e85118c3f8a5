#include "engine/render/ShelfAtlas.h"

#include <cstddef>

namespace engine {

namespace {
// At most one shelf per pixel row; kept as room reserved up front.
constexpr size_t kMaxShelves = 256;
}  // namespace

ShelfAtlas::ShelfAtlas(int width, int height) : width_(width), height_(height) {
    shelves_.reserve(kMaxShelves);
}

bool ShelfAtlas::place(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    // The lowest shelf that takes it without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= h && s.height <= h * 2 && s.used + w <= width_ && (!best || s.height < best->height))
            best = &s;
    }
    if (!best) {
        if (top_ + h > height_ || shelves_.size() == kMaxShelves) return false;
        shelves_.push_back(Shelf{top_, h, 0});
        top_ += h;
        best = &shelves_.back();
    }
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

void ShelfAtlas::reset() {
    shelves_.clear();
    top_ = 0;
    ++generation_;
}

}  // namespace engine
