#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/PixelRows.h"
#include "engine/render/PixelRuns.h"

namespace engine {

// Pixels of four bytes, alpha (or unused) last, rows `pitch` pixels apart; for a picture, optionally its
// runs of clear and opaque pixels.
struct PixelSheet {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    const PixelRuns* runs = nullptr;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// How drawn pixels combine with the sheet's (see PixelRows.h).
enum class PixelMode { Copy, CopyModulated, Blend, BlendModulated, Over, Add };

// Draws rectangles of a picture into a sheet: copied one to one or scaled nearest-neighbour the way SDL's
// scaling blit samples (16.16 steps from the middle of the first), mirrored in either axis, and cut to the
// sheet without changing which texel lands on which pixel.
class PixelCompositor {
  public:
    // The scratch rows grow with the target, so that drawing onto it never allocates. The clip becomes the
    // whole target.
    void setTarget(const PixelSheet& target);
    const PixelSheet& target() const { return target_; }
    // Drawing and filling change only the target's pixels inside `clip` (cut to the target); which texel
    // lands on which pixel stays as without it, so a part drawn again under a clip matches the whole.
    void setClip(const PixelRect& clip);

    // Draws picture texels `src` onto target pixels `dst` (src must lie in the picture).
    void draw(const PixelSheet& picture, const PixelRect& src, const PixelRect& dst, bool flipX, bool flipY,
              PixelMode mode, const Modulation& m);
    void fill(const PixelRect& dst, uint32_t pixel);

  private:
    PixelSheet target_;
    PixelRect clip_;
    std::vector<int> columns_;
    std::vector<uint32_t> row_;
};

}  // namespace engine
