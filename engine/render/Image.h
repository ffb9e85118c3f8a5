#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// An allocator whose vectors leave the elements a resize adds unset, for buffers that are written whole
// right after they are sized (decoded pixels): zeroing them first would touch every page twice.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Bytes of pixels; resize leaves the new bytes unset (resize(n, value) and assign set them).
using PixelBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// Decoded pixels: RGBA8, rows top to bottom, straight alpha.
struct Image {
    int width = 0;
    int height = 0;
    PixelBytes rgba;

    bool empty() const { return width <= 0 || height <= 0; }

    // Decodes PNG or JPEG bytes. Fails (returns false, leaves the image empty) on anything else, on damaged
    // data and on pictures larger than maxPixels in total.
    static bool decode(const void* data, size_t size, Image& out, size_t maxPixels = 4096u * 4096u);
    // The size from a PNG's or JPEG's header, checked as decode checks it, with no pixels decoded: width and
    // height set, rgba left empty (for a renderer that draws nothing).
    static bool readSize(const void* data, size_t size, Image& out, size_t maxPixels = 4096u * 4096u);
    // Writes a PNG; false on failure.
    bool savePng(const std::string& path) const;
    // Scales the picture down so that neither side is longer than `maxSide` (each pixel the average of
    // the ones it covers, weighted by their opacity); a picture that fits is left as it is.
    void shrinkToFit(int maxSide);
};

}  // namespace engine
