#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/render/PixelRows.h"

struct SDL_PixelFormat;

namespace engine {

// Where a 32-bit pixel keeps its colour in memory: red, green, blue in bytes 0, 1, 2 or blue, green, red;
// byte 3 is alpha or unused either way.
enum class PixelOrder { Rgba, Bgra };

// The order of an SDL pixel format of four 8-bit channels laid out as above, on a little-endian machine;
// false for any other format (or machine).
bool pixelOrderOf(const SDL_PixelFormat* format, PixelOrder& order);
// `count` RGBA pixels (bytes) into 32-bit pixels of the given order; `out` may be the pixels themselves.
void toPixelOrder(const uint8_t* rgba, size_t count, PixelOrder order, uint32_t* out);
// A colour as per-channel factors in the given order.
Modulation modulationIn(PixelOrder order, const Color4B& c);

}  // namespace engine
