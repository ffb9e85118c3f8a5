/*
 * Turns picture files into textures and keeps them by name. File work (decoding, then the
 * renderer's preparation) is split from making the texture, so prepare() can run on a worker while
 * the maps are touched on the calling thread. startLoading() parks a worker in loading_;
 * addImage() collects its result, or does the whole work itself when there is none.
 */
#include "engine/resources/TextureCache.h"

#include <SDL.h>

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

TextureCache::~TextureCache() {
    clear();
}

bool TextureCache::decode(const std::string& name, Image& out) const {
    std::string bytes;
    if (!files_.readFile(name, bytes, kMaxImageFileBytes)) return false;
    return sizesOnly_ ? Image::readSize(bytes.data(), bytes.size(), out)
                      : Image::decode(bytes.data(), bytes.size(), out);
}

std::unique_ptr<PreparedImage> TextureCache::prepare(const std::string& name) const {
    Image image;
    if (!decode(name, image)) return nullptr;
    return renderer_.prepareImage(std::move(image));
}

void TextureCache::startLoading(const std::string& name) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    // A second load under the same name would replace a thread that is not joined yet, which ends
    // the program.
    if (get(name) || loading_.count(name)) return;
    auto loading = std::make_unique<Loading>();
    Loading* slot = loading.get();
    // The worker writes through `slot`, whose address stays the same when the map rehashes, and
    // holds its own copy of the name.
    slot->worker = std::thread([this, slot, name] {
        slot->prepared = prepare(name);
        // SDL keeps a failed decode's message per thread; it goes with the thread.
        SDL_TLSCleanup();
    });
    loading_[name] = std::move(loading);
#else
    (void)name;
#endif
}

std::unique_ptr<TextureCache::Loading> TextureCache::finishLoading(const std::string& name) {
    auto it = loading_.find(name);
    if (it == loading_.end()) return nullptr;
    std::unique_ptr<Loading> loading = std::move(it->second);
    loading_.erase(it);
    // Once joined, the worker has finished writing `prepared`, so it is read without a lock.
    loading->worker.join();
    return loading;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = get(name)) return t;
    // A failed worker hands over null, and addPrepared() returns null for it; the file is not
    // tried again in this call.
    if (std::unique_ptr<Loading> loading = finishLoading(name))
        return addPrepared(std::move(loading->prepared), name);
    return addPrepared(prepare(name), name);
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    RefPtr<Texture> t = renderer_.createTexture(image);
    if (!t) return nullptr;
    Texture* raw = t.get();
    textures_[key] = std::move(t);
    return raw;
}

Texture* TextureCache::addPrepared(std::unique_ptr<PreparedImage> prepared, const std::string& key) {
    if (!prepared) return nullptr;
    RefPtr<Texture> t = renderer_.createTextureFrom(std::move(prepared));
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
    // Waits for a load still running and drops its picture.
    finishLoading(key);
    textures_.erase(key);
}

void TextureCache::clear() {
    // Workers use files_ and renderer_ through this object, so they must end before it does.
    for (auto& [name, loading] : loading_) loading->worker.join();
    loading_.clear();
    textures_.clear();
}

}  // namespace engine
