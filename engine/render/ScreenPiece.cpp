/*
 * Aligns rectangles to whole pixels and cuts them, the texels following each cut linearly.
 * Clipping and subtraction both cut through spanX and spanY, one axis at a time. Snapping has to
 * come before clipping, since a cut at a fractional position leaves a texel span that is no longer
 * whole.
 */
#include "engine/render/ScreenPiece.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSnapTolerance = 0.01f;

// Snaps one axis of a piece whose span equals its texel span: start to the nearest pixel, length to the
// texel count.
bool snapAxis(float& a0, float& a1, float t0, float t1) {
    const float texels = std::fabs(t1 - t0);
    if (std::fabs((a1 - a0) - texels) > kSnapTolerance) return false;
    const float rounded = std::round(texels);
    // Equal spans are not enough: 10.5 pixels showing 10.5 texels are refused here.
    if (std::fabs(texels - rounded) > kSnapTolerance) return false;
    a0 = std::round(a0);
    a1 = a0 + rounded;
    return true;
}

}  // namespace

bool ScreenPiece::snapOneToOne() {
    // Both axes are tried on copies, so a failure on y leaves x unmoved.
    float nx0 = x0, nx1 = x1, ny0 = y0, ny1 = y1;
    if (!snapAxis(nx0, nx1, tx0, tx1) || !snapAxis(ny0, ny1, ty0, ty1)) return false;
    x0 = nx0, x1 = nx1, y0 = ny0, y1 = ny1;
    return true;
}

ScreenPiece ScreenPiece::spanX(float from, float to) const {
    ScreenPiece p = *this;
    const float w = x1 - x0;
    if (!(w > 0)) return p;
    // Texels per pixel, negative when mirrored: x 0..10 over texels 20..0 gives -2, so spanX(2, 5)
    // shows 16..10.
    const float k = (tx1 - tx0) / w;
    p.x0 = from;
    p.x1 = to;
    p.tx0 = tx0 + (from - x0) * k;
    p.tx1 = tx0 + (to - x0) * k;
    return p;
}

ScreenPiece ScreenPiece::spanY(float from, float to) const {
    ScreenPiece p = *this;
    const float h = y1 - y0;
    if (!(h > 0)) return p;
    const float k = (ty1 - ty0) / h;
    p.y0 = from;
    p.y1 = to;
    p.ty0 = ty0 + (from - y0) * k;
    p.ty1 = ty0 + (to - y0) * k;
    return p;
}

ScreenPiece ScreenPiece::clipped(float w, float h) const {
    if (x0 >= w || y0 >= h || x1 <= 0 || y1 <= 0 || empty()) return ScreenPiece{};
    ScreenPiece p = *this;
    if (p.x0 < 0 || p.x1 > w) p = p.spanX(std::max(p.x0, 0.0f), std::min(p.x1, w));
    if (p.y0 < 0 || p.y1 > h) p = p.spanY(std::max(p.y0, 0.0f), std::min(p.y1, h));
    return p;
}

int ScreenPiece::minus(const ScreenPiece& cover, ScreenPiece out[4]) const {
    if (!overlaps(cover)) {
        out[0] = *this;
        return 1;
    }
    int n = 0;
    // Full-width bands above and below the cover, then the parts left and right of it between them.
    if (y0 < cover.y0) out[n++] = spanY(y0, cover.y0);
    if (y1 > cover.y1) out[n++] = spanY(cover.y1, y1);
    // Limited to the shared rows so that no parts overlap: a 10x10 piece with a cover at 2..6 on
    // both axes yields areas 20, 40, 8 and 16.
    const ScreenPiece middle = spanY(std::max(y0, cover.y0), std::min(y1, cover.y1));
    if (x0 < cover.x0) out[n++] = middle.spanX(x0, cover.x0);
    if (x1 > cover.x1) out[n++] = middle.spanX(cover.x1, x1);
    return n;
}

}  // namespace engine
