#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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

void initCodecs() {
    static const bool done = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)done;
}

}  // namespace

bool Image::decode(const void* data, size_t size, Image& out, size_t maxPixels) {
    out = Image();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    Kind kind = sniff(bytes, size);
    uint32_t w = 0, h = 0;
    // The header's size is checked before the decoder allocates anything for the pixels.
    if (kind == Kind::Png) {
        if (!pngSize(bytes, size, w, h) || !pngChunksFit(bytes, size)) return false;
    } else if (kind == Kind::Jpeg) {
        if (!jpegSize(bytes, size, w, h)) return false;
    } else {
        return false;
    }
    if (!fits(w, h, maxPixels)) return false;

    initCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, kind == Kind::Png ? "PNG" : "JPG");
    if (!loaded) return false;
    SDL_Surface* rgba = nullptr;
    if (fits(static_cast<uint32_t>(loaded->w), static_cast<uint32_t>(loaded->h), maxPixels)) {
        // PNGs with alpha come out as RGBA already.
        rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                   ? loaded
                   : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    }
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) return false;

    bool ok = SDL_LockSurface(rgba) == 0;
    if (ok) {
        out.width = rgba->w;
        out.height = rgba->h;
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        out.rgba.clear();
        out.rgba.reserve(row * static_cast<size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* line = src + static_cast<size_t>(rgba->pitch) * y;
            out.rgba.insert(out.rgba.end(), line, line + row);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

bool Image::savePng(const std::string& path) const {
    if (empty() || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    initCodecs();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
