/*
 * Recognises the two SDL channel orders the compositor can work in, and converts RGBA bytes and
 * colour factors to the order found.
 */
#include "engine/render/PixelOrder.h"

#include <SDL.h>

#include <cstring>

namespace engine {

bool pixelOrderOf(const SDL_PixelFormat* f, PixelOrder& order) {
#if SDL_BYTEORDER != SDL_LIL_ENDIAN
    (void)f;
    (void)order;
    return false;
#else
    if (!f || f->BytesPerPixel != 4 || f->palette) return false;
    // A zero alpha mask is accepted too: byte 3 is then unused.
    if (f->Gmask != 0x0000FF00u || (f->Amask != 0 && f->Amask != 0xFF000000u)) return false;
    if (f->Rmask == 0x000000FFu && f->Bmask == 0x00FF0000u) {
        order = PixelOrder::Rgba;
        return true;
    }
    if (f->Rmask == 0x00FF0000u && f->Bmask == 0x000000FFu) {
        order = PixelOrder::Bgra;
        return true;
    }
    return false;
#endif
}

void toPixelOrder(const uint8_t* rgba, size_t count, PixelOrder order, uint32_t* out) {
    // RGBA pixels converted in place are already right.
    if (order == PixelOrder::Rgba && static_cast<const void*>(out) == rgba) return;
    for (size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + i * 4, 4);
        // Swaps bytes 0 and 2, keeping green and alpha: 0x44332211 becomes 0x44112233.
        if (order == PixelOrder::Bgra) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(out + i, &p, 4);
    }
}

Modulation modulationIn(PixelOrder order, const Color4B& c) {
    Modulation m;
    m.k[0] = order == PixelOrder::Rgba ? c.r : c.b;
    m.k[1] = c.g;
    m.k[2] = order == PixelOrder::Rgba ? c.b : c.r;
    m.k[3] = c.a;
    return m;
}

}  // namespace engine
