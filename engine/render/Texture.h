#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

namespace engine {

// A picture uploaded to the renderer. Pixel size equals point size at scale 1.
class Texture : public Ref {
  public:
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The renderer backend's own handle (an SDL_Texture* for the SDL backend, null for the null backend).
    void* getHandle() const { return handle_; }
    // Every pixel is fully opaque, so the picture hides whatever it is drawn over.
    bool isOpaque() const { return opaque_; }
    // Tells textures apart over the whole run: no two ever made share it, even at the same address.
    uint64_t getSerial() const { return serial_; }

    // Whether every pixel of the picture has full alpha.
    static bool allOpaque(const Image& image);

  protected:
    Texture(int w, int h, void* handle, bool opaque = false);

  private:
    int width_;
    int height_;
    void* handle_;
    bool opaque_;
    uint64_t serial_;
};

}  // namespace engine
