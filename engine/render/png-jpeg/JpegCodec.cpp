// JPEG on the desktop, with libjpeg directly: the rows land in the image's own buffer. (PNG is PngCodec.cpp.)
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "engine/render/ImageCodec.h"

namespace engine::codec {

namespace {

// Rows of the image's buffer, top to bottom.
std::vector<uint8_t*> rowsOf(Image& image) {
    std::vector<uint8_t*> rows(static_cast<size_t>(image.height));
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.rgba.data() + stride * y;
    return rows;
}

// The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass.
bool fits(unsigned w, unsigned h, size_t maxPixels) {
    return w > 0 && h > 0 && static_cast<uint64_t>(w) * h <= maxPixels;
}

// The manager must stay first: libjpeg keeps only a pointer to it, which jpegFailed casts back to
// the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg requires that error_exit never returns, so this jumps to the setjmp in readJpeg, which
// then returns false.
[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr, int) {}

// `rows` belongs to the caller because a longjmp runs no destructors here; decodeJpeg frees it
// whether or not decoding fails.
bool readJpeg(jpeg_decompress_struct& info, JpegFailure& failure, size_t maxPixels, Image& out,
              std::vector<uint8_t*>& rows) {
    if (setjmp(failure.jump)) return false;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // Set between the two calls: reading the header puts a default here, and starting
    // decompression fixes the output format.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!fits(info.output_width, info.output_height, maxPixels) || info.output_components != 4) return false;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    rows = rowsOf(out);
    // A call may deliver fewer rows than asked for, so each one resumes at output_scanline;
    // without the check, 0 rows would loop forever.
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline) == 0)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool decodeJpeg(const uint8_t* bytes, size_t size, size_t maxPixels, Image& out) {
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.emit_message = jpegMessage;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    std::vector<uint8_t*> rows;
    const bool ok = readJpeg(info, failure, maxPixels, out, rows);
    // Reached after a jump too, so libjpeg's memory is released on failure; `out` may then be
    // partly filled.
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace engine::codec
