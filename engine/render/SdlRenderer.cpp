#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

constexpr int kMaxSurfaceSide = 16384;

class SdlTexture : public Texture {
  public:
    SdlTexture(int w, int h, SDL_Texture* t, std::shared_ptr<bool> alive)
        : Texture(w, h, t), alive_(std::move(alive)) {}
    ~SdlTexture() override {
        if (*alive_) SDL_DestroyTexture(static_cast<SDL_Texture*>(getHandle()));
    }

  private:
    std::shared_ptr<bool> alive_;
};

SDL_BlendMode premultipliedBlendMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* target)
    : renderer_(r), target_(target), alive_(std::make_shared<bool>(true)) {
    // Untextured quads are drawn with one white texel: SDL's software renderer ignores additive blending
    // for untextured rectangles, and this keeps every quad on the same path.
    white_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 texel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &texel, 4);
    }
    // SDL reports an unsupported blend mode only when it is set, so try the custom mode once.
    SDL_BlendMode pm = premultipliedBlendMode();
    premultipliedSupported_ = white_ && SDL_SetTextureBlendMode(white_, pm) == 0;
    premultipliedMode_ =
        premultipliedSupported_ ? static_cast<int>(pm) : static_cast<int>(SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForSurface(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s));
}

SdlRenderer::~SdlRenderer() {
    *alive_ = false;
    if (white_) SDL_DestroyTexture(white_);
    SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

RefPtr<Texture> SdlRenderer::createTexture(const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(new SdlTexture(image.width, image.height, t, alive_));
}

void SdlRenderer::drawFrame(const RenderQueue& queue, const Color4B& clear) {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const float designW = designSize_.width, designH = designSize_.height;
    if (designW > 0 && designH > 0 && outW > 0 && outH > 0) {
        const float sx = static_cast<float>(outW) / designW;
        const float sy = static_cast<float>(outH) / designH;
        const std::vector<DrawQuad>& quads = queue.quads();
        const size_t n = quads.size();
        size_t i = 0;
        while (i < n) {
            const Texture* tex = quads[i].texture;
            const BlendFunc blend = quads[i].blend;
            if ((tex && !tex->getHandle()) || (!tex && !white_)) {
                ++i;
                continue;
            }
            // Premultiplied pictures fade by scaling their colour too, so the vertex colour is premultiplied.
            const bool premultiply = blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_;
            vertices_.clear();
            indices_.clear();
            size_t j = i;
            for (; j < n && quads[j].texture == tex && quads[j].blend == blend; ++j) {
                const DrawQuad& q = quads[j];
                SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
                if (premultiply) {
                    c.r = static_cast<Uint8>((c.r * c.a + 127) / 255);
                    c.g = static_cast<Uint8>((c.g * c.a + 127) / 255);
                    c.b = static_cast<Uint8>((c.b * c.a + 127) / 255);
                }
                const int base = static_cast<int>(vertices_.size());
                for (int k = 0; k < 4; ++k) {
                    SDL_Vertex v;
                    v.position.x = q.pos[k].x * sx;
                    v.position.y = (designH - q.pos[k].y) * sy;
                    v.color = c;
                    v.tex_coord.x = q.uv[k].x;
                    v.tex_coord.y = q.uv[k].y;
                    vertices_.push_back(v);
                }
                // SDL's software renderer draws an axis-aligned quad as a rectangle copy when its two
                // triangles share the diagonal running from the top-left to the bottom-right on screen.
                // Such a copy is exact, but a mirrored one allocates a scratch surface on every draw, so
                // mirrored quads take the other diagonal and are rasterised as triangles.
                const SDL_Vertex& a = vertices_[base];
                const SDL_Vertex& b = vertices_[base + 2];
                const float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
                const float du = b.tex_coord.x - a.tex_coord.x, dv = b.tex_coord.y - a.tex_coord.y;
                const bool mirrored = dx * du < 0 || dy * dv < 0;
                const int d = ((dx * dy > 0) != mirrored) ? 0 : 1;
                indices_.insert(indices_.end(), {base + d, base + d + 1, base + (d + 2) % 4, base + d,
                                                 base + (d + 2) % 4, base + (d + 3) % 4});
            }
            flush(tex ? tex->getHandle() : nullptr, blend, static_cast<int>(j - i));
            i = j;
        }
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::flush(const void* texture, BlendFunc blend, int quadCount) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::AlphaPremultiplied) mode = static_cast<SDL_BlendMode>(premultipliedMode_);
    if (blend == BlendFunc::Additive) mode = SDL_BLENDMODE_ADD;
    auto* tex = texture ? static_cast<SDL_Texture*>(const_cast<void*>(texture)) : white_;
    SDL_SetTextureBlendMode(tex, mode);
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), quadCount * 4, indices_.data(), quadCount * 6);
}

bool SdlRenderer::readPixels(Image& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0)
        return false;
    out = std::move(img);
    return true;
}

}  // namespace engine
