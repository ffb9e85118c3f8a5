// PNG decoding and encoding over libdeflate, which inflates the game's pages many times faster than zlib.
// Every kind of PNG (each colour type and depth, a palette, transparency, interlacing) comes out as 8-bit
// RGBA. What is read follows the PNG standard and, where it leaves a choice, the reference library (libpng):
// a file is refused for a damaged critical chunk (a bad checksum, IHDR or a palette out of place or twice,
// an unknown critical chunk, a chunk name that is not four letters) or too little image data; an ancillary
// chunk that is damaged, invalid or out of place is passed over, as is whatever the image data holds beyond
// the image.
#include <libdeflate.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/ImageCodec.h"

namespace engine::codec {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
enum Colour : uint8_t { Grey = 0, Rgb = 2, Indexed = 3, GreyAlpha = 4, Rgba = 6 };

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colour = 0, interlace = 0;
    int channels() const { return colour == Rgb ? 3 : colour == GreyAlpha ? 2 : colour == Rgba ? 4 : 1; }
    int bitsPerPixel() const { return channels() * depth; }
    // Bytes a filter looks back: one pixel, at least one byte.
    size_t filterStep() const { return std::max(1, bitsPerPixel() / 8); }
    size_t rowBytes(uint32_t w) const { return (static_cast<size_t>(w) * bitsPerPixel() + 7) / 8; }
    bool valid() const {
        const bool depthFits =
            colour == Grey ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
            : colour == Indexed
                ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                : (colour == Rgb || colour == GreyAlpha || colour == Rgba) && (depth == 8 || depth == 16);
        return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && depthFits &&
               interlace <= 1;
    }
};

struct Palette {
    uint8_t rgba[256][4];
    int entries = 0;
    Palette() {
        for (auto& e : rgba) e[0] = e[1] = e[2] = 0, e[3] = 255;
    }
};

// A transparent colour of a grey or RGB image (tRNS), in the image's own sample values.
struct ColourKey {
    bool set = false;
    uint16_t grey = 0, r = 0, g = 0, b = 0;
};

// The seven passes of Adam7, or the one pass of a plain image.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 0, 1, 1};

uint32_t passSize(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// The Paeth predictor of the left, upper and upper-left bytes, without branches.
inline uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int ab = pb < pa ? b : a;
    return static_cast<uint8_t>(pc < std::min(pa, pb) ? c : ab);
}

// Four bytes at once, each wrapping on its own as a byte add does.
inline uint32_t addBytes(uint32_t x, uint32_t y) {
    return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Sub for rows of 4-byte pixels: a pixel at a time.
void unfilterSub4(const uint8_t* src, uint8_t* row, size_t n) {
    uint32_t left = 0;
    for (size_t i = 0; i < n; i += 4) {
        left = addBytes(load32(src + i), left);
        std::memcpy(row + i, &left, 4);
    }
}

#if defined(__SSE2__)
// Paeth for rows of 4-byte pixels: the four channels of a pixel side by side in 16-bit lanes, with the
// predictor's ties broken as the scalar one breaks them (left, then up, then up-left).
void unfilterPaeth4(const uint8_t* src, uint8_t* row, const uint8_t* prior, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    auto absOf = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    auto pick = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    __m128i left = zero, upLeft = zero;
    for (size_t i = 0; i < n; i += 4) {
        const __m128i up = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(prior + i))), zero);
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(src + i))), zero);
        const __m128i toLeft = _mm_sub_epi16(up, upLeft), toUp = _mm_sub_epi16(left, upLeft);
        const __m128i pa = absOf(toLeft), pb = absOf(toUp), pc = absOf(_mm_add_epi16(toLeft, toUp));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest =
            pick(_mm_cmpeq_epi16(smallest, pa), left, pick(_mm_cmpeq_epi16(smallest, pb), up, upLeft));
        left = _mm_and_si128(_mm_add_epi16(x, nearest), _mm_set1_epi16(0xFF));
        const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(left, left)));
        std::memcpy(row + i, &out, 4);
        upLeft = up;
    }
}
#endif

// Undoes one row's filter: `src` (the filtered bytes) into `row`, with `prior` the row above (null for the
// first). `row` may lie at or before `src` in the same buffer: each byte (each pixel, for rows of 4-byte
// pixels) is read before any byte of the row at or after it is written.
bool unfilter(uint8_t filter, const uint8_t* src, uint8_t* row, const uint8_t* prior, size_t n, size_t step) {
    // The first row is filtered against a row of zeros: Up is then None, Average and Paeth look left only.
    if (!prior && filter == 2) filter = 0;
    if (!prior && filter == 4) filter = 1;
    const bool pixels4 = step == 4 && n % 4 == 0;
    switch (filter) {
        case 0:
            std::memmove(row, src, n);
            return true;
        case 1:
            if (pixels4) {
                unfilterSub4(src, row, n);
                return true;
            }
            std::memmove(row, src, std::min(step, n));
            for (size_t i = step; i < n; ++i) row[i] = uint8_t(src[i] + row[i - step]);
            return true;
        case 2: {
            // By blocks of 16, each read whole before it is written: the compiler makes vector adds of them.
            size_t i = 0;
            for (; i + 16 <= n; i += 16) {
                uint8_t a[16], b[16];
                std::memcpy(a, src + i, 16);
                std::memcpy(b, prior + i, 16);
                for (int k = 0; k < 16; ++k) a[k] = uint8_t(a[k] + b[k]);
                std::memcpy(row + i, a, 16);
            }
            for (; i < n; ++i) row[i] = uint8_t(src[i] + prior[i]);
            return true;
        }
        case 3:
            for (size_t i = 0; i < n; ++i) {
                const int left = i >= step ? row[i - step] : 0, up = prior ? prior[i] : 0;
                row[i] = uint8_t(src[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
#if defined(__SSE2__)
            if (pixels4) {
                unfilterPaeth4(src, row, prior, n);
                return true;
            }
#endif
            for (size_t i = 0; i < std::min(step, n); ++i) row[i] = uint8_t(src[i] + prior[i]);
            for (size_t i = step; i < n; ++i)
                row[i] = uint8_t(src[i] + paeth(row[i - step], prior[i], prior[i - step]));
            return true;
        default:
            return false;
    }
}

// Sample `i` of a row of samples of `depth` bits (at most 16).
uint16_t sample(const uint8_t* row, size_t i, int depth) {
    if (depth == 8) return row[i];
    if (depth == 16) return be16(row + 2 * i);
    const size_t bit = i * static_cast<size_t>(depth);
    return static_cast<uint16_t>((row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
}

// A sample scaled to 8 bits as libpng does (small depths spread over 0..255, 16 bits keep the high byte).
uint8_t to8(uint16_t v, int depth) {
    switch (depth) {
        case 1:
            return v ? 255 : 0;
        case 2:
            return uint8_t(v * 85);
        case 4:
            return uint8_t(v * 17);
        case 16:
            return uint8_t(v >> 8);
        default:
            return uint8_t(v);
    }
}

// One unfiltered row of `w` pixels into RGBA at `out`, every `stride` pixels.
void toRgba(const Header& h, const Palette& palette, const ColourKey& key, const uint8_t* row, uint32_t w,
            uint8_t* out, size_t stride) {
    const int d = h.depth;
    for (uint32_t x = 0; x < w; ++x, out += 4 * stride) {
        switch (h.colour) {
            case Grey: {
                const uint16_t v = sample(row, x, d);
                out[0] = out[1] = out[2] = to8(v, d);
                out[3] = key.set && v == key.grey ? 0 : 255;
                break;
            }
            case Rgb: {
                const uint16_t r = sample(row, 3 * x, d), g = sample(row, 3 * x + 1, d),
                               b = sample(row, 3 * x + 2, d);
                out[0] = to8(r, d), out[1] = to8(g, d), out[2] = to8(b, d);
                out[3] = key.set && r == key.r && g == key.g && b == key.b ? 0 : 255;
                break;
            }
            case Indexed:
                std::memcpy(out, palette.rgba[sample(row, x, d)], 4);
                break;
            case GreyAlpha:
                out[0] = out[1] = out[2] = to8(sample(row, 2 * x, d), d);
                out[3] = to8(sample(row, 2 * x + 1, d), d);
                break;
            default:
                for (int c = 0; c < 4; ++c) out[c] = to8(sample(row, 4 * x + static_cast<size_t>(c), d), d);
                break;
        }
    }
}

struct Chunks {
    Header header;
    Palette palette;
    ColourKey key;
    // The IDAT chunks' data where it lies in the file.
    std::vector<std::pair<const uint8_t*, size_t>> data;
};

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A critical chunk has an upper-case first letter; a reader must understand it or give up.
bool isCritical(const uint8_t* type) {
    return type[0] >= 'A' && type[0] <= 'Z';
}
bool is(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// PLTE: one, before the image data; ignored in a grey image. Only an indexed image depends on it, so only
// there is an unusable one fatal.
bool readPalette(const uint8_t* data, size_t length, Chunks& c) {
    const uint8_t colour = c.header.colour;
    if (colour == Grey || colour == GreyAlpha) return true;
    if (length > 768 || length % 3 != 0) return colour != Indexed;
    size_t entries = length / 3;
    // Entries an index of this depth cannot reach are dropped.
    if (colour == Indexed) entries = std::min<size_t>(entries, size_t{1} << c.header.depth);
    if (entries == 0) return false;
    c.palette.entries = static_cast<int>(entries);
    for (size_t i = 0; i < entries; ++i) std::memcpy(c.palette.rgba[i], data + 3 * i, 3);
    return true;
}

// tRNS: the first usable one before the image data; one that does not fit the image is passed over. A key
// is compared with the samples at their own depth (its bits above it do not count).
void readTransparency(const uint8_t* data, size_t length, bool havePalette, Chunks& c) {
    const Header& h = c.header;
    const uint16_t mask = h.depth == 16 ? 0xFFFF : static_cast<uint16_t>((1u << h.depth) - 1);
    if (h.colour == Grey && length == 2) {
        c.key.set = true, c.key.grey = be16(data) & mask;
    } else if (h.colour == Rgb && length == 6) {
        c.key.set = true;
        c.key.r = be16(data) & mask, c.key.g = be16(data + 2) & mask, c.key.b = be16(data + 4) & mask;
    } else if (h.colour == Indexed && havePalette && length > 0 &&
               length <= static_cast<size_t>(c.palette.entries)) {
        for (size_t i = 0; i < length; ++i) c.palette.rgba[i][3] = data[i];
        c.key.set = true;
    }
}

// Walks the chunks: IHDR first, then PLTE and tRNS before the image data, the IDAT chunks in one run, up to
// IEND. A critical chunk's checksum must hold; an ancillary chunk whose checksum fails is passed over.
bool readChunks(const uint8_t* d, size_t n, Chunks& c) {
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool haveHeader = false, inData = false, dataDone = false, paletteSeen = false, havePalette = false;
    while (at + 12 <= n) {
        const size_t length = be32(d + at);
        if (length > n - at - 12 || length > 0x7FFFFFFF) return false;
        const uint8_t* type = d + at + 4;
        const uint8_t* data = type + 4;
        at += 12 + length;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return false;
        if (libdeflate_crc32(0, type, length + 4) != be32(data + length)) {
            if (isCritical(type)) return false;
            continue;
        }
        const bool isData = is(type, "IDAT");
        if (inData && !isData) dataDone = true;
        inData = isData;
        if (!haveHeader && !is(type, "IHDR")) return false;
        if (is(type, "IHDR")) {
            if (haveHeader || length != 13) return false;
            Header& h = c.header;
            h.width = be32(data), h.height = be32(data + 4);
            h.depth = data[8], h.colour = data[9], h.interlace = data[12];
            if (data[10] != 0 || data[11] != 0 || !h.valid()) return false;
            haveHeader = true;
        } else if (is(type, "PLTE")) {
            // After the image data it comes too late to be used, and is passed over, even a second one.
            if (!c.data.empty()) continue;
            if (paletteSeen) return false;
            paletteSeen = true;
            if (!readPalette(data, length, c)) return false;
            havePalette = c.palette.entries > 0;
        } else if (is(type, "tRNS")) {
            if (c.data.empty() && !c.key.set) readTransparency(data, length, havePalette, c);
        } else if (isData) {
            if (c.data.empty() && c.header.colour == Indexed && !havePalette) return false;
            // A second run of image data is more than the image holds: passed over.
            if (!dataDone) c.data.emplace_back(data, length);
        } else if (is(type, "IEND")) {
            return !c.data.empty();
        } else if (isCritical(type)) {
            return false;
        }
    }
    return false;
}

// The image data as the reference library takes it from a stream that does not inflate to exactly the
// image: each row's bytes in turn, the data fed a chunk (at most 8 KiB of it) at a time. What the image
// needs must inflate. After it, the stream is read on while it gives bytes, and must not run out of image
// data before it ends; a fault found there, or more bytes than the image, are passed over.
constexpr size_t kFeedBytes = 8192;

bool inflateRows(const std::vector<std::pair<const uint8_t*, size_t>>& chunks,
                 const std::vector<size_t>& rows, uint8_t* out) {
    z_stream zs{};
    // Window 0: the stream's own header says how far back it may reach.
    if (inflateInit2(&zs, 0) != Z_OK) return false;
    struct End {
        z_stream& zs;
        ~End() { inflateEnd(&zs); }
    } end{zs};
    size_t chunk = 0, offset = 0;
    // Gives zlib the next piece of image data; false when there is none left.
    auto feed = [&]() {
        while (chunk < chunks.size() && offset == chunks[chunk].second) ++chunk, offset = 0;
        if (chunk == chunks.size()) return false;
        const size_t piece = std::min(kFeedBytes, chunks[chunk].second - offset);
        zs.next_in = const_cast<Bytef*>(chunks[chunk].first + offset);
        zs.avail_in = static_cast<uInt>(piece);
        offset += piece;
        return true;
    };
    if (!feed()) return false;
    // A window larger than the format allows is refused before zlib sees the stream.
    if ((zs.next_in[0] >> 4) > 7) return false;
    for (size_t r = 0; r < rows.size(); ++r) {
        zs.next_out = out;
        zs.avail_out = static_cast<uInt>(rows[r]);
        while (zs.avail_out > 0) {
            if (zs.avail_in == 0 && !feed()) return false;
            const int ret = inflate(&zs, Z_NO_FLUSH);
            // The stream may end only with the image's last byte.
            if (ret == Z_STREAM_END) return zs.avail_out == 0 && r + 1 == rows.size();
            if (ret != Z_OK) return false;
        }
        out += rows[r];
    }
    uint8_t beyond[1024];
    size_t given = 0;
    do {
        if (zs.avail_in == 0 && !feed()) return false;
        zs.next_out = beyond;
        zs.avail_out = sizeof beyond;
        const int ret = inflate(&zs, Z_NO_FLUSH);
        given += sizeof beyond - zs.avail_out;
        if (ret != Z_OK) break;
    } while (given > 0);
    return true;
}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    Chunks c;
    if (!readChunks(bytes, size, c)) return false;
    const Header& h = c.header;
    if (static_cast<uint64_t>(h.width) * h.height > maxPixels) return false;
    const Pass* passes = h.interlace ? kAdam7 : &kWhole;
    const int passCount = h.interlace ? 7 : 1;
    size_t filtered = 0;
    size_t rowCount = 0;
    for (int p = 0; p < passCount; ++p) {
        const uint32_t pw = passSize(h.width, passes[p].x0, passes[p].dx);
        const uint32_t ph = passSize(h.height, passes[p].y0, passes[p].dy);
        if (pw == 0) continue;
        filtered += static_cast<size_t>(ph) * (1 + h.rowBytes(pw));
        rowCount += ph;
    }
    const size_t stride = static_cast<size_t>(h.width) * 4;
    const size_t pixels = stride * h.height;
    // An 8-bit RGBA image is inflated into the image's own buffer and unfiltered in place; any other goes
    // through a buffer of its own rows.
    const bool inPlace = h.colour == Rgba && h.depth == 8 && !h.interlace;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    PixelBytes scratch;
    uint8_t* inflated;
    if (inPlace) {
        out.rgba.resize(filtered);
        inflated = out.rgba.data();
    } else {
        out.rgba.resize(pixels);
        scratch.resize(filtered);
        inflated = scratch.data();
    }
    // One IDAT chunk is inflated where it lies; several are joined first.
    std::vector<uint8_t> joined;
    if (c.data.size() > 1)
        for (const auto& [at, n] : c.data) joined.insert(joined.end(), at, at + n);
    const uint8_t* data = joined.empty() ? c.data[0].first : joined.data();
    const size_t dataSize = joined.empty() ? c.data[0].second : joined.size();
    // A stream that inflates to exactly the image in one go, with the largest window (as every encoder
    // writes), is inflated by libdeflate; any other is read row by row.
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    const bool whole = inflater && dataSize > 0 && (data[0] >> 4) == 7 &&
                       libdeflate_zlib_decompress(inflater.get(), data, dataSize, inflated, filtered,
                                                  nullptr) == LIBDEFLATE_SUCCESS;
    if (!whole) {
        std::vector<size_t> rowBytes;
        rowBytes.reserve(rowCount);
        for (int p = 0; p < passCount; ++p) {
            const uint32_t pw = passSize(h.width, passes[p].x0, passes[p].dx);
            const uint32_t ph = passSize(h.height, passes[p].y0, passes[p].dy);
            if (pw > 0) rowBytes.insert(rowBytes.end(), ph, 1 + h.rowBytes(pw));
        }
        if (!inflateRows(c.data, rowBytes, inflated)) return false;
    }

    const size_t step = h.filterStep();
    if (inPlace) {
        const uint8_t* prior = nullptr;
        for (uint32_t y = 0; y < h.height; ++y) {
            const uint8_t* src = inflated + y * (stride + 1);
            uint8_t* row = out.rgba.data() + y * stride;
            if (!unfilter(src[0], src + 1, row, prior, stride, step)) return false;
            prior = row;
        }
        out.rgba.resize(pixels);
        return true;
    }
    std::vector<uint8_t> rows[2];
    const uint8_t* src = inflated;
    for (int p = 0; p < passCount; ++p) {
        const Pass& pass = passes[p];
        const uint32_t pw = passSize(h.width, pass.x0, pass.dx), ph = passSize(h.height, pass.y0, pass.dy);
        if (pw == 0 || ph == 0) continue;
        const size_t n = h.rowBytes(pw);
        rows[0].assign(n, 0);
        rows[1].assign(n, 0);
        for (uint32_t y = 0; y < ph; ++y, src += 1 + n) {
            uint8_t* row = rows[y % 2].data();
            if (!unfilter(src[0], src + 1, row, y > 0 ? rows[(y + 1) % 2].data() : nullptr, n, step))
                return false;
            uint8_t* to =
                out.rgba.data() + (static_cast<size_t>(pass.y0 + y * pass.dy) * h.width + pass.x0) * 4;
            toRgba(h, c.palette, c.key, row, pw, to, pass.dx);
        }
    }
    return true;
}

bool writePng(const Image& image, const std::string& path) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    // Rows behind the "Up" filter: a picture's rows are much alike, and it is cheap.
    std::vector<uint8_t> filtered((stride + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        uint8_t* to = filtered.data() + static_cast<size_t>(y) * (stride + 1);
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * stride;
        to[0] = 2;
        for (size_t i = 0; i < stride; ++i) to[1 + i] = uint8_t(row[i] - (y > 0 ? row[i - stride] : 0));
    }
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> deflater(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    if (!deflater) return false;
    std::vector<uint8_t> compressed(libdeflate_zlib_compress_bound(deflater.get(), filtered.size()));
    const size_t compressedSize = libdeflate_zlib_compress(deflater.get(), filtered.data(), filtered.size(),
                                                           compressed.data(), compressed.size());
    if (compressedSize == 0) return false;

    std::vector<uint8_t> file(kSignature, kSignature + 8);
    auto chunk = [&file](const char* type, const uint8_t* data, size_t n) {
        putBe32(file, static_cast<uint32_t>(n));
        const size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data, data + n);
        putBe32(file, libdeflate_crc32(0, file.data() + start, n + 4));
    };
    std::vector<uint8_t> header;
    putBe32(header, static_cast<uint32_t>(image.width));
    putBe32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, Rgba, 0, 0, 0});
    chunk("IHDR", header.data(), header.size());
    chunk("IDAT", compressed.data(), compressedSize);
    chunk("IEND", nullptr, 0);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) std::remove(path.c_str());
    return written && closed;
}

}  // namespace engine::codec
