/*
 * Keeps a copy of the last frame and compares the next one with it, stopping at the first
 * difference.
 */
#include "engine/render/LastFrame.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {

uint64_t serialOf(const DrawQuad& q) {
    return q.texture ? q.texture->getSerial() : 0;
}

}  // namespace

bool LastFrame::sameAs(const RenderQueue& queue, const Renderer* renderer, const Color4B& clear) const {
    // Without a kept renderer, as at the start or after forget(), no frame matches.
    if (!renderer_ || renderer != renderer_ || queue.size() != quads_.size()) return false;
    if (clear.r != clear_.r || clear.g != clear_.g || clear.b != clear_.b || clear.a != clear_.a)
        return false;
    for (size_t i = 0; i < quads_.size(); ++i) {
        const DrawQuad& q = queue[i];
        // Uses the serial stored by keep(); the kept quad's texture may be gone and is not
        // followed for it.
        if (!sameQuad(q, quads_[i]) || serialOf(q) != serials_[i]) return false;
    }
    return true;
}

void LastFrame::keep(const RenderQueue& queue, const Renderer* renderer, const Color4B& clear) {
    // Resizing reuses the vectors' capacity from earlier frames.
    quads_.resize(queue.size());
    serials_.resize(queue.size());
    for (size_t i = 0; i < queue.size(); ++i) {
        quads_[i] = queue[i];
        serials_[i] = serialOf(queue[i]);
    }
    renderer_ = renderer;
    clear_ = clear;
}

}  // namespace engine
