#pragma once

#include <memory>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

// Draws with SDL_Renderer: either into a window (hardware or software, as SDL chooses) or, for headless runs
// and screenshots, into a software surface of a given pixel size. Textures scale nearest-neighbour.
// Consecutive quads sharing a texture and a blend go out in one geometry call; the vertex and index buffers
// are kept between frames. Where the backend has no custom blend modes (SDL's software renderer),
// AlphaPremultiplied falls back to ordinary alpha blending.
class SdlRenderer : public Renderer {
  public:
    // Renderer for a window; null on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Renderer drawing into its own RGBA surface of w x h pixels; null on failure.
    static std::unique_ptr<SdlRenderer> createForSurface(int w, int h);
    ~SdlRenderer() override;

    RefPtr<Texture> createTexture(const Image& image) override;
    void drawFrame(const RenderQueue& queue, const Color4B& clear) override;
    bool readPixels(Image& out) override;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // True when AlphaPremultiplied is drawn as such (false: drawn as AlphaStraight).
    bool supportsPremultipliedBlend() const { return premultipliedSupported_; }

  private:
    SdlRenderer(SDL_Renderer* r, SDL_Surface* target);
    void flush(const void* texture, BlendFunc blend, int quadCount);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    // Cleared when the renderer goes; textures that outlive it then leave their (already freed) handle alone.
    std::shared_ptr<bool> alive_;
    SDL_Texture* white_ = nullptr;
    bool premultipliedSupported_ = false;
    int premultipliedMode_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
