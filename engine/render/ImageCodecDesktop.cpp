// PNG and JPEG with libpng and libjpeg directly: the rows land in the image's own buffer, and none of the
// other formats' libraries are loaded with the program.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "engine/render/ImageCodec.h"

namespace engine::codec {

namespace {

// A read position over the caller's bytes; at never passes size, so size - at cannot wrap.
struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

void readPngBytes(png_structp png, png_bytep into, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it goes through pngFailed to the setjmp in readPng, so the copy
    // below is not reached.
    if (length > source->size - source->at) png_error(png, "truncated");
    std::memcpy(into, source->bytes + source->at, length);
    source->at += length;
}

// libpng requires its error handler not to return. The jump lands in whichever of readPng or
// writePngRows is running, which then returns false.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Rows of the image's buffer, top to bottom.
std::vector<uint8_t*> rowsOf(Image& image) {
    // The pointers hold only while rgba keeps its storage, so the readers call this after the
    // resize.
    std::vector<uint8_t*> rows(static_cast<size_t>(image.height));
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.rgba.data() + stride * y;
    return rows;
}

bool fits(png_uint_32 w, png_uint_32 h, size_t maxPixels) {
    return w > 0 && h > 0 && static_cast<uint64_t>(w) * h <= maxPixels;
}

// The part of decodePng that libpng may leave by a long jump: it holds no object with a destructor.
bool readPng(png_structp png, png_infop info, size_t maxPixels, Image& out, std::vector<uint8_t*>& rows) {
    // An error makes setjmp return a second time, with 1. The row list belongs to the caller, so
    // it is freed normally after a jump.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (!fits(w, h, maxPixels)) return false;
    // Every kind of PNG comes out as 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Low-depth grey is scaled to the full range, so a 1-bit white becomes 255 and not 1.
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte to pixels that have none; those that already carry alpha, from the
    // file or from tRNS, keep theirs.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above to info, so the row size checked next is that of the
    // converted rows.
    png_read_update_info(png, info);
    // rowsOf spaces rows by width * 4, so libpng must write exactly that much: 400 bytes for 100
    // pixels. Anything else would overlap rows or leave gaps.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    rows = rowsOf(out);
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so an error in the chunks after the pixels also fails the
    // picture.
    png_read_end(png, nullptr);
    return true;
}

// The manager must stay the first member: libjpeg knows only a pointer to it, which jpegFailed
// casts back to the whole struct to reach the jump buffer.
struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Drops libjpeg's warnings and trace messages; decoding carries on after them.
void jpegMessage(j_common_ptr, int) {}

bool readJpeg(jpeg_decompress_struct& info, JpegFailure& failure, size_t maxPixels, Image& out,
              std::vector<uint8_t*>& rows) {
    if (setjmp(failure.jump)) return false;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // Asks libjpeg for four bytes per pixel with opaque alpha. It must be set after the header is
    // read, which chooses the default, and before decompression starts.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!fits(info.output_width, info.output_height, maxPixels) || info.output_components != 4) return false;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    rows = rowsOf(out);
    // One call may return fewer rows than asked for. libjpeg advances output_scanline itself, so
    // the loop resumes at the next unwritten row; a call yielding none would otherwise repeat
    // forever.
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline) == 0)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Same arrangement as readPng: the caller owns the file, the libpng structs and the rows, and
// releases them whether this returns normally or after a jump.
bool writePngRows(png_structp png, png_infop info, const Image& image, FILE* file,
                  std::vector<uint8_t*>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The source and the rows live here, outside the function that the jump leaves, and must
    // outlast the read.
    PngSource source{bytes, size, 0};
    std::vector<uint8_t*> rows;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &source, readPngBytes);
        ok = readPng(png, info, maxPixels, out, rows);
    }
    // Reached after success and failure alike, since readPng turns a jump into a plain false.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

bool decodeJpeg(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    // Set after jpeg_std_error, which fills in every handler; its default error_exit would end the
    // program.
    failure.manager.error_exit = jpegFailed;
    failure.manager.emit_message = jpegMessage;
    jpeg_create_decompress(&info);
    // Reads straight from the caller's bytes, which must stay valid until decoding ends.
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    std::vector<uint8_t*> rows;
    const bool ok = readJpeg(info, failure, maxPixels, out, rows);
    jpeg_destroy_decompress(&info);
    return ok;
}

bool writePng(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng takes rows it could write to, hence the cast; the pixels are only read here.
    std::vector<uint8_t*> rows = rowsOf(const_cast<Image&>(image));
    const bool ok = info && writePngRows(png, info, image, file, rows);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // Closing flushes buffered data, so a full disk may show only now. A file that failed at
    // either stage is removed.
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) std::remove(path.c_str());
    return ok && closed;
}

}  // namespace engine::codec
