#include "engine/render/Image.h"

#include <cstring>

#include "engine/render/ImageCodec.h"

namespace engine {

namespace {

enum class Kind { Unknown, Png, Jpeg };

uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Width and height from the PNG's IHDR chunk, which must come first.
bool pngSize(const uint8_t* d, size_t n, uint32_t& w, uint32_t& h) {
    if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    w = be32(d + 16);
    h = be32(d + 20);
    return true;
}

// Every chunk lies whole inside the bytes, up to the end chunk. A chunk that claims more than is there sends
// the decoder into a long search for data that never comes (tens of seconds for a few hundred bytes), so such
// a file is refused before it is decoded.
bool pngChunksFit(const uint8_t* d, size_t n) {
    size_t at = 8;
    while (at + 12 <= n) {
        const size_t length = be32(d + at);
        if (length > n - at - 12) return false;
        const bool end = std::memcmp(d + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

// Width and height from the JPEG's first start-of-frame segment.
bool jpegSize(const uint8_t* d, size_t n, uint32_t& w, uint32_t& h) {
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA || i + 2 > n) return false;
        uint32_t len = be16(d + i);
        if (len < 2 || i + len > n) return false;
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (len < 7) return false;
            h = be16(d + i + 3);
            w = be16(d + i + 5);
            return true;
        }
        i += len;
    }
    return false;
}

Kind sniff(const uint8_t* d, size_t n) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) return Kind::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Kind::Jpeg;
    return Kind::Unknown;
}

bool fits(uint64_t w, uint64_t h, size_t maxPixels) {
    return w > 0 && h > 0 && w * h <= maxPixels;
}

// The kind and the size the header gives, checked as decode does before any pixel is decoded.
Kind checkedHeader(const void* data, size_t size, size_t maxPixels, uint32_t& w, uint32_t& h) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return Kind::Unknown;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Kind kind = sniff(bytes, size);
    // The header's size is checked before the decoder allocates anything for the pixels.
    const bool sized = kind == Kind::Png    ? pngSize(bytes, size, w, h) && pngChunksFit(bytes, size)
                       : kind == Kind::Jpeg ? jpegSize(bytes, size, w, h)
                                            : false;
    return sized && fits(w, h, maxPixels) ? kind : Kind::Unknown;
}

}  // namespace

bool Image::decode(const void* data, size_t size, Image& out, size_t maxPixels) {
    out = Image();
    uint32_t w = 0, h = 0;
    const Kind kind = checkedHeader(data, size, maxPixels, w, h);
    if (kind == Kind::Unknown) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool ok = kind == Kind::Png ? codec::decodePng(bytes, size, maxPixels, out)
                                      : codec::decodeJpeg(bytes, size, maxPixels, out);
    if (!ok || out.empty() || out.rgba.size() != static_cast<size_t>(out.width) * out.height * 4) {
        out = Image();
        return false;
    }
    return true;
}

bool Image::readSize(const void* data, size_t size, Image& out, size_t maxPixels) {
    out = Image();
    uint32_t w = 0, h = 0;
    if (checkedHeader(data, size, maxPixels, w, h) == Kind::Unknown) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

bool Image::savePng(const std::string& path) const {
    if (empty() || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    return codec::writePng(*this, path);
}

}  // namespace engine
