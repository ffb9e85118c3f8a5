#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Each row of a picture (32-bit pixels, alpha in the fourth byte) as runs of fully clear, fully opaque and
// partly clear pixels, so that drawing can skip the clear ones and copy the opaque ones without looking at
// each pixel. Sprites are mostly one or the other.
class PixelRuns {
  public:
    enum Kind : uint8_t { kClear, kOpaque, kMixed };
    struct Run {
        uint16_t end;  // one past its last pixel; a run starts where the one before it ends
        Kind kind;
    };

    // Nothing is made for pictures wider than a run can tell.
    void build(const uint32_t* pixels, int width, int height, int pitch);
    bool empty() const { return rowStart_.empty(); }
    const Run* rowBegin(int y) const { return runs_.data() + rowStart_[y]; }
    const Run* rowEnd(int y) const { return runs_.data() + rowStart_[y + 1]; }
    // The run of row y that holds pixel x (the row's end when x lies past it).
    const Run* find(int y, int x) const {
        const Run* lo = rowBegin(y);
        if (lo->end > x) return lo;  // pictures at the left of their sheet
        const Run* hi = rowEnd(y);
        while (lo < hi) {
            const Run* mid = lo + (hi - lo) / 2;
            if (mid->end <= x)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    // What the rectangle of pixels holds: all clear, all opaque, or some of both or partly clear ones.
    Kind kindOf(int x, int y, int w, int h) const;

  private:
    std::vector<Run> runs_;
    std::vector<uint32_t> rowStart_;
};

}  // namespace engine
