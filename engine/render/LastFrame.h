#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Renderer;

// The frame last handed to a renderer, kept to tell whether the next one would show the same picture: the
// same renderer, clear colour and quads in the same drawing order, each reading the same texture (told
// apart by serial, so that a texture made anew at a freed one's address counts as a change). Keeps its
// storage between frames, so comparing and keeping a steady scene allocates nothing.
class LastFrame {
  public:
    bool sameAs(const RenderQueue& queue, const Renderer* renderer, const Color4B& clear) const;
    void keep(const RenderQueue& queue, const Renderer* renderer, const Color4B& clear);
    // The next frame counts as changed, whatever it holds.
    void forget() { renderer_ = nullptr; }

  private:
    std::vector<DrawQuad> quads_;
    std::vector<uint64_t> serials_;
    const Renderer* renderer_ = nullptr;
    Color4B clear_;
};

}  // namespace engine
