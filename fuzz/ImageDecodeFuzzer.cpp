// Any bytes as a downloaded picture: it decodes to pixels within the size cap, or to nothing. A PNG decodes
// exactly as the reference library (libpng, with its default handling of damaged chunks and the limits of
// the format itself) decodes it to 8-bit RGBA: both take it or both refuse it, and the pixels are the same.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzWorld.h"
#include "engine/render/Image.h"
#include "services/DownloadLinkImageGame.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->size - r->at) png_error(png, "read past the end");
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
}

void quiet(png_structp, png_const_charp) {}

enum class Reference { Refused, TooLarge, Decoded };

// libpng's reading of the PNG into 8-bit RGBA: samples of 16 bits keep their high byte, smaller ones are
// spread over 0..255, a palette and a transparent colour become alpha, grey becomes RGB.
Reference decodeWithLibpng(const uint8_t* data, size_t size, size_t maxPixels, std::vector<uint8_t>& rgba,
                           uint32_t& width, uint32_t& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet, quiet);
    if (!png) return Reference::Refused;
    png_infop info = png_create_info_struct(png);
    Reader reader{data, size};
    // Volatile: read again after a longjmp.
    volatile Reference result = Reference::Refused;
    std::vector<png_bytep> rows;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        // The format's own limits, not the library's smaller defaults.
        png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
        // No chunk can be longer than the whole input: a larger length is refused before it is allocated
        // (unlimited, a stated gigabyte chunk was allocated before its bytes were found missing).
        png_set_chunk_malloc_max(png, size);
        png_set_read_fn(png, &reader, readFromMemory);
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        if (uint64_t{width} * height > maxPixels) {
            result = Reference::TooLarge;
        } else {
            png_set_strip_16(png);
            png_set_expand(png);
            png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            rgba.assign(size_t{width} * height * 4, 0);
            rows.resize(height);
            for (uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            result = Reference::Decoded;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    const size_t cap = DownloadLinkImageGame::kMaxPicturePixels;
    engine::Image image;
    const bool decoded = engine::Image::decode(data, size, image, cap);
    if (!decoded) {
        require(image.empty() && image.rgba.empty(), "a picture that failed to decode left pixels");
    } else {
        require(!image.empty(), "a decoded picture without pixels");
        const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
        require(pixels <= cap, "a picture beyond the cap was decoded");
        require(image.rgba.size() == pixels * 4, "pixels and size disagree");
    }
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return 0;
    std::vector<uint8_t> reference;
    uint32_t width = 0, height = 0;
    switch (decodeWithLibpng(data, size, cap, reference, width, height)) {
        case Reference::TooLarge:
            require(!decoded, "a PNG beyond the cap was decoded");
            break;
        case Reference::Refused:
            require(!decoded, "a PNG that libpng refuses was decoded");
            break;
        case Reference::Decoded:
            require(decoded, "a PNG that libpng decodes was refused");
            require(
                static_cast<uint32_t>(image.width) == width && static_cast<uint32_t>(image.height) == height,
                "a PNG decoded to another size than libpng's");
            require(std::memcmp(image.rgba.data(), reference.data(), reference.size()) == 0,
                    "a PNG decoded to other pixels than libpng's");
            break;
    }
    return 0;
}
