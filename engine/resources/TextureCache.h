#pragma once

#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

class Files;
class PreparedImage;
class Renderer;
struct Image;

// Loads each picture file once and keeps its texture.
class TextureCache {
  public:
    TextureCache(Files& files, Renderer& renderer);
    ~TextureCache();

    // The texture of a resource image (PNG or JPEG), loaded on first use; null when missing or undecodable.
    // For a renderer that draws nothing (NullRenderer) only the file's header is read, for the size.
    Texture* addImage(const std::string& name);
    // A texture for pixels decoded elsewhere (a downloaded picture), kept under `key`.
    Texture* addImage(const Image& image, const std::string& key);
    // A texture for a picture prepare() made ready, kept under `key`; null when there is none.
    Texture* addPrepared(std::unique_ptr<PreparedImage> prepared, const std::string& key);
    Texture* get(const std::string& key) const;
    // Reads and decodes a resource image as addImage does, without making a texture; safe on any thread.
    bool decode(const std::string& name, Image& out) const;
    // Reads and decodes a resource image and has the renderer prepare it (Renderer::prepareImage), without
    // making a texture; safe on any thread. Null when missing or undecodable.
    std::unique_ptr<PreparedImage> prepare(const std::string& name) const;
    // Starts reading, decoding and preparing a resource image on a thread of its own, for the first
    // addImage(name) to take; where there are no threads (or it is loaded already) it does nothing.
    void startLoading(const std::string& name);
    void remove(const std::string& key);
    void clear();

  private:
    struct Loading {
        std::thread worker;
        std::unique_ptr<PreparedImage> prepared;
    };
    // The picture being loaded under `name` on a thread, waited for; null when none is.
    std::unique_ptr<Loading> finishLoading(const std::string& name);

    Files& files_;
    Renderer& renderer_;
    // A renderer that draws nothing needs no pixels: the pictures' sizes come from their headers.
    bool sizesOnly_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_map<std::string, std::unique_ptr<Loading>> loading_;
};

}  // namespace engine
