#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

class Files;
class Renderer;
struct Image;

// Loads each picture file once and keeps its texture.
class TextureCache {
  public:
    TextureCache(Files& files, Renderer& renderer);

    // The texture of a resource image (PNG or JPEG), loaded on first use; null when missing or undecodable.
    // For a renderer that draws nothing (NullRenderer) only the file's header is read, for the size.
    Texture* addImage(const std::string& name);
    // A texture for pixels decoded elsewhere (a downloaded picture), kept under `key`.
    Texture* addImage(const Image& image, const std::string& key);
    Texture* get(const std::string& key) const;
    // Reads and decodes a resource image as addImage does, without making a texture; safe on any thread.
    bool decode(const std::string& name, Image& out) const;
    void remove(const std::string& key);
    void clear();

  private:
    Files& files_;
    Renderer& renderer_;
    // A renderer that draws nothing needs no pixels: the pictures' sizes come from their headers.
    bool sizesOnly_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
