#pragma once

namespace engine {

// A rectangle of whole or fractional output pixels (y down) and the texels it shows: texel x runs from tx0
// at x0 to tx1 at x1, texel y from ty0 at y0 to ty1 at y1 (linearly). Untextured pieces leave the texels 0.
struct ScreenPiece {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;

    bool empty() const { return !(x1 > x0) || !(y1 > y0); }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }

    // True when the piece shows its texels one to one (within a hundredth of a pixel); such a piece is then
    // moved to the nearest whole pixel, so that it is copied rather than scaled.
    bool snapOneToOne();
    // The part of the piece inside [0, w) x [0, h), the texels cut in proportion; empty when none is.
    ScreenPiece clipped(float w, float h) const;
    // The piece between x0 and x1 (within its own span), texels in proportion.
    ScreenPiece spanX(float from, float to) const;
    ScreenPiece spanY(float from, float to) const;
    // Whether the piece lies inside `cover`.
    bool inside(const ScreenPiece& cover) const {
        return x0 >= cover.x0 && x1 <= cover.x1 && y0 >= cover.y0 && y1 <= cover.y1;
    }
    bool overlaps(const ScreenPiece& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // The parts of the piece outside `cover` (up to four: above, below, left, right of it) into `out`;
    // returns their number.
    int minus(const ScreenPiece& cover, ScreenPiece out[4]) const;
};

}  // namespace engine
