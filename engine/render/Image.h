#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels: RGBA8, rows top to bottom, straight alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }

    // Decodes PNG or JPEG bytes. Fails (returns false, leaves the image empty) on anything else, on damaged
    // data and on pictures larger than maxPixels in total.
    static bool decode(const void* data, size_t size, Image& out, size_t maxPixels = 4096u * 4096u);
    // The size from a PNG's or JPEG's header, checked as decode checks it, with no pixels decoded: width and
    // height set, rgba left empty (for a renderer that draws nothing).
    static bool readSize(const void* data, size_t size, Image& out, size_t maxPixels = 4096u * 4096u);
    // Writes a PNG; false on failure.
    bool savePng(const std::string& path) const;
};

}  // namespace engine
