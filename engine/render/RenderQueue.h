#pragma once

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
    uint32_t order = 0;
};

// The frame's list of quads. Keeps its storage between frames, so a steady scene allocates nothing.
class RenderQueue {
  public:
    void clear();
    // Appends a quad; its tree order is the order of the calls.
    void push(const DrawQuad& q);
    // Stable sort by global z; equal z keeps tree order.
    void sort();
    const std::vector<DrawQuad>& quads() const { return quads_; }

  private:
    std::vector<DrawQuad> quads_;
    std::vector<DrawQuad> scratch_;
    uint32_t next_ = 0;
};

}  // namespace engine
