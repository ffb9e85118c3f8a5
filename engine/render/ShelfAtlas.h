#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Places rectangles in a fixed area in rows (shelves), the way a sprite sheet is packed, without ever
// allocating after it is made. When a rectangle no longer fits, reset() empties the area and starts a new
// generation; what was placed in an older generation is gone.
class ShelfAtlas {
  public:
    ShelfAtlas(int width, int height);

    // Finds room for w x h; false when there is none (or the rectangle is larger than the area).
    bool place(int w, int h, int& x, int& y);
    void reset();
    uint32_t generation() const { return generation_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_;
    int top_ = 0;
    uint32_t generation_ = 1;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
