#include "engine/resources/TextureCache.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Files.h"

namespace engine {

namespace {
// A compressed picture beyond this is not one of ours.
constexpr size_t kMaxImageFileBytes = 32u << 20;
}  // namespace

TextureCache::TextureCache(Files& files, Renderer& renderer)
    : files_(files), renderer_(renderer), sizesOnly_(dynamic_cast<NullRenderer*>(&renderer) != nullptr) {}

bool TextureCache::decode(const std::string& name, Image& out) const {
    std::string bytes;
    if (!files_.readFile(name, bytes, kMaxImageFileBytes)) return false;
    return sizesOnly_ ? Image::readSize(bytes.data(), bytes.size(), out)
                      : Image::decode(bytes.data(), bytes.size(), out);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = get(name)) return t;
    Image image;
    if (!decode(name, image)) return nullptr;
    return addImage(image, name);
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    RefPtr<Texture> t = renderer_.createTexture(image);
    if (!t) return nullptr;
    Texture* raw = t.get();
    textures_[key] = std::move(t);
    return raw;
}

Texture* TextureCache::get(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::clear() {
    textures_.clear();
}

}  // namespace engine
