/*
 * Recognises a picture by its first bytes, takes its size from the header and refuses it before
 * pixel memory is asked for, then hands the bytes to the platform's codec. decode() and readSize()
 * share checkedHeader(), so they agree on kind, size and pixel cap, though decode() can still fail
 * later on damaged pixel data. Both reset the output first and leave it empty on failure.
 * savePng() and shrinkToFit() work on pixels already held, laid out as width * height * 4 bytes.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstdint>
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
    // The 24 bytes are the 8-byte signature, the chunk's length and type, then width and height, 4
    // bytes each; hence the offsets 12, 16 and 20.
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
        // A chunk is its data plus 12 bytes of length, type and checksum. The loop condition keeps
        // n - at - 12 from wrapping, and comparing this way avoids a sum that could. An IHDR with
        // 13 data bytes moves at from 8 to 33.
        if (length > n - at - 12) return false;
        const bool end = std::memcmp(d + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end) return true;
    }
    // The bytes ran out before IEND, so a cut-off file is refused too.
    return false;
}

// Width and height from the JPEG's first start-of-frame segment.
bool jpegSize(const uint8_t* d, size_t n, uint32_t& w, uint32_t& h) {
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        // Extra 0xFF bytes may pad a marker; stepping by one lets the last of them pair with the
        // marker code.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        // These markers stand alone, with no length field to skip by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // The image ends or its scan data begins without a frame header, so there is no size to
        // find.
        if (marker == 0xD9 || marker == 0xDA || i + 2 > n) return false;
        uint32_t len = be16(d + i);
        // The length counts its own two bytes; a smaller value is malformed.
        if (len < 2 || i + len > n) return false;
        // C4, C8 and CC fall inside the start-of-frame range but do not start a frame.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Length (2), precision (1), height (2) and width (2) make 7 bytes; height comes
            // before width.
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

// The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the cap.
bool fits(uint64_t w, uint64_t h, size_t maxPixels) {
    return w > 0 && h > 0 && w * h <= maxPixels;
}

// The kind and the size the header gives, checked as decode does before any pixel is decoded.
Kind checkedHeader(const void* data, size_t size, size_t maxPixels, uint32_t& w, uint32_t& h) {
    // The upper limit also keeps the parsers' offset sums from wrapping where size_t has 32 bits.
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
    // A codec may fail with the image half filled, and its success counts only if the buffer
    // matches the dimensions.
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
    // The codec derives its row pointers from width and height, so a shorter buffer would be read
    // past its end.
    if (empty() || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    return codec::writePng(*this, path);
}

void Image::shrinkToFit(int maxSide) {
    if (maxSide <= 0 || empty() || (width <= maxSide && height <= maxSide)) return;
    // The longer side sets one factor for both. With maxSide 100, 2000 x 5 gives a factor of 20
    // and a height of 0.25, which is raised to 1.
    const double factor = static_cast<double>(std::max(width, height)) / maxSide;
    const int w = std::max(1, static_cast<int>(width / factor));
    const int h = std::max(1, static_cast<int>(height / factor));
    PixelBytes out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Each output row covers a band of source rows, and one band ends where the next begins.
        // Shrinking 5 rows to 2 gives bands 0-2 and 2-5, end excluded. Columns are split the same
        // way.
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * height / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * width / w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * width / w));
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = &rgba[(static_cast<size_t>(sy) * width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    // Weighting by alpha keeps the hidden colour of clear pixels out of the
                    // result. Opaque red averaged with clear black stays red 255, with alpha (255
                    // + 1) / 2 = 128.
                    r += uint64_t{p[0]} * p[3];
                    g += uint64_t{p[1]} * p[3];
                    b += uint64_t{p[2]} * p[3];
                    a += p[3];
                }
            }
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            uint8_t* q = &out[(static_cast<size_t>(y) * w + x) * 4];
            // A block that is wholly clear has no weight to divide by and becomes all zero. Adding
            // half the divisor rounds to nearest.
            q[0] = a ? static_cast<uint8_t>((r + a / 2) / a) : 0;
            q[1] = a ? static_cast<uint8_t>((g + a / 2) / a) : 0;
            q[2] = a ? static_cast<uint8_t>((b + a / 2) / a) : 0;
            q[3] = static_cast<uint8_t>((a + count / 2) / count);
        }
    }
    // Replaced last, because the loops above still read the old pixels and dimensions.
    rgba = std::move(out);
    width = w;
    height = h;
}

}  // namespace engine
