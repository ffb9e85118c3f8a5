#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Image.h"

namespace engine::codec {

// The decoders behind Image::decode, one set per platform. The bytes have passed Image's checks (the kind,
// the header's size within maxPixels, a PNG's chunks inside the bytes). Each decodes straight into
// out.rgba; false on damaged data, with out left in any state (the caller clears it).
bool decodePng(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out);
bool decodeJpeg(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out);
// Writes RGBA8 pixels as a PNG file; false on failure.
bool writePng(const Image& image, const std::string& path);

}  // namespace engine::codec
