#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// A picture uploaded to the renderer. Pixel size equals point size at scale 1.
class Texture : public Ref {
  public:
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The renderer backend's own handle (an SDL_Texture* for the SDL backend, null for the null backend).
    void* getHandle() const { return handle_; }

  protected:
    Texture(int w, int h, void* handle) : width_(w), height_(h), handle_(handle) {}

  private:
    int width_;
    int height_;
    void* handle_;
};

}  // namespace engine
