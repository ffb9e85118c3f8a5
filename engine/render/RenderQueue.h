#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/BlendFunc.h"

namespace engine {

class Texture;

// One textured quad, ready for the renderer: corners in design points (bottom-left, bottom-right,
// top-right, top-left) with texture coordinates in 0..1 (v grows downwards in the picture).
// A quad without a texture is filled with its colour (fades, panels).
struct DrawQuad {
    const Texture* texture = nullptr;
    Vec2 pos[4];
    Vec2 uv[4];
    Color4B color;
    BlendFunc blend = BlendFunc::AlphaStraight;
    float globalZ = 0;
};

// Whether two quads are drawn alike: the same texture object, corners, texels, colour, blending and z.
bool sameQuad(const DrawQuad& a, const DrawQuad& b);

// The frame's list of quads. Keeps its storage between frames, so a steady scene allocates nothing.
class RenderQueue {
  public:
    void clear();
    // Appends a quad of the given global z (one that is not a number counts as 0) and returns it, to be
    // filled in place; its tree order is the order of the calls. The quad may hold an earlier frame's values:
    // the caller sets every field but the z.
    DrawQuad& add(float globalZ) {
        if (std::isnan(globalZ)) globalZ = 0;
        if (count_ == quads_.size()) quads_.emplace_back();
        DrawQuad& q = quads_[count_++];
        q.globalZ = globalZ;
        zs_.push_back(globalZ);
        ordered_ = false;
        return q;
    }
    // Appends a copy of the quad (as add).
    void push(const DrawQuad& q) {
        DrawQuad& slot = add(q.globalZ);
        const float z = slot.globalZ;
        slot = q;
        slot.globalZ = z;
    }
    // Puts the quads in drawing order: by global z, equal z in tree order. Only their indices move, sorted by
    // the z values kept beside the quads: a frame holds a few global z values, so the indices are counted
    // into one bucket per value.
    void sort();
    size_t size() const { return count_; }
    // The i-th quad in drawing order (tree order until sort()).
    const DrawQuad& operator[](size_t i) const { return quads_[ordered_ ? order_[i] : i]; }

  private:
    void mergeSort();

    // The frame's quads are the first count_; the rest are kept from earlier frames to be filled again.
    std::vector<DrawQuad> quads_;
    size_t count_ = 0;
    // The quads' global z side by side, so that the sort reads only them.
    std::vector<float> zs_;
    // The drawing order, made by sort() (ordered_ until the next push or clear).
    std::vector<uint32_t> order_;
    bool ordered_ = false;
    std::vector<uint32_t> scratch_;
    // A run of quads of equal z in tree order, and the level of its z.
    struct Run {
        uint32_t first;
        uint32_t length;
        uint8_t level;
    };
    std::vector<Run> runs_;
    std::vector<float> levels_;
};

}  // namespace engine
