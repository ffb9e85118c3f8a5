/*
 * Numbers textures from one shared atomic counter, and scans RGBA pixels for any alpha below 255.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<uint64_t> gTexturesMade{0};

}  // namespace

Texture::Texture(int w, int h, void* handle, bool opaque)
    : width_(w), height_(h), handle_(handle), opaque_(opaque), serial_(++gTexturesMade) {}

bool Texture::allOpaque(const Image& image) {
    // An empty picture, or a buffer that does not match its dimensions, counts as not opaque.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) return false;
    }
    return true;
}

}  // namespace engine
