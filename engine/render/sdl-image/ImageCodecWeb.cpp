// PNG and JPEG in the browser build, through SDL_image (its bundled decoder there).
#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/ImageCodec.h"

namespace engine::codec {

namespace {

// The static's initialiser runs on the first call only. The comma drops what IMG_Init returns, so
// a codec that did not load shows up later as a failed decode or save.
void initCodecs() {
    static const bool done = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)done;
}

// Multiplied in 64 bits: with a 32-bit size_t, 65536 x 65536 would wrap to 0 and pass.
bool fits(int w, int h, size_t maxPixels) {
    return w > 0 && h > 0 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= maxPixels;
}

bool decode(const uint8_t* bytes, size_t size, size_t maxPixels, const char* type, Image& out) {
    initCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    // The 1 hands `rw` over: SDL_image closes it whether the load succeeds or not.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return false;
    SDL_Surface* rgba = nullptr;
    if (fits(loaded->w, loaded->h, maxPixels)) {
        // PNGs with alpha come out as RGBA already.
        rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                   ? loaded
                   : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    }
    // With no conversion both names mean one surface, which must be freed once, at the end. When
    // the size is refused or the conversion fails, `rgba` is null and `loaded` still goes here.
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) return false;
    bool ok = SDL_LockSurface(rgba) == 0;
    if (ok) {
        out.width = rgba->w;
        out.height = rgba->h;
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        out.rgba.resize(row * static_cast<size_t>(rgba->h));
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        // Copied row by row because a surface's pitch may exceed width * 4, while `out.rgba` is
        // packed.
        for (int y = 0; y < rgba->h; ++y)
            SDL_memcpy(out.rgba.data() + row * static_cast<size_t>(y),
                       src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    return decode(bytes, size, maxPixels, "PNG", out);
}

bool decodeJpeg(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    return decode(bytes, size, maxPixels, "JPG", out);
}

bool writePng(const Image& image, const std::string& path) {
    initCodecs();
    // The surface borrows the image's pixels, and freeing it leaves them alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine::codec
