#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

constexpr int kMaxSurfaceSide = 16384;
// Quads this large (in output pixels) hide what lies under them or have their hidden parts left out.
constexpr float kLargeArea = 64 * 64;
constexpr size_t kMaxCovers = 8;
// A large quad is cut into at most this many visible pieces; beyond it the rest is drawn whole.
constexpr int kMaxPieces = 16;

// How a texture is blended, modulated and scaled: SDL's software renderer rebuilds a texture's blit set-up,
// and allocates, whenever one of these changes, so each gets a texture of its own there.
enum BlendKind { kBlendNone, kBlendAlpha, kBlendPremultiplied, kBlendAdd, kBlendKinds };
constexpr int kStates = kBlendKinds * 8;

int stateOf(BlendKind blend, const Color4B& c, bool scaled) {
    const bool tinted = (c.r & c.g & c.b) != 0xFF;
    const bool faded = c.a != 0xFF;
    return blend * 8 + (scaled ? 4 : 0) + (tinted ? 2 : 0) + (faded ? 1 : 0);
}

class SdlTexture : public Texture {
  public:
    SdlTexture(int w, int h, SDL_Texture* t, bool opaque, SDL_Renderer* renderer, bool software,
               std::shared_ptr<bool> alive)
        : Texture(w, h, t, opaque), renderer_(renderer), software_(software), alive_(std::move(alive)) {}
    ~SdlTexture() override {
        if (!*alive_) return;
        auto* primary = static_cast<SDL_Texture*>(getHandle());
        for (SDL_Texture* t : states_) {
            if (t && t != primary) SDL_DestroyTexture(t);
        }
        SDL_DestroyTexture(primary);
    }

    // The SDL texture to draw with in the given state, its blend mode set. With the software renderer the
    // first state drawn takes the texture itself and every further one a copy made on first use.
    SDL_Texture* forState(int state, SDL_BlendMode mode) {
        auto* primary = static_cast<SDL_Texture*>(getHandle());
        if (!software_) {
            SDL_SetTextureBlendMode(primary, mode);
            return primary;
        }
        if (SDL_Texture* t = states_[state]) return t;
        SDL_Texture* t = primaryUsed_ ? copyOf(primary) : primary;
        primaryUsed_ = true;
        if (!t) t = primary;
        SDL_SetTextureBlendMode(t, mode);
        states_[state] = t;
        return t;
    }

  private:
    SDL_Texture* copyOf(SDL_Texture* primary) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(primary, nullptr, &pixels, &pitch) != 0) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                           getPixelsWide(), getPixelsHigh());
        if (t && SDL_UpdateTexture(t, nullptr, pixels, pitch) == 0) {
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        } else if (t) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        SDL_UnlockTexture(primary);
        return t;
    }

    SDL_Renderer* renderer_;
    bool software_;
    bool primaryUsed_ = false;
    SDL_Texture* states_[kStates] = {};
    std::shared_ptr<bool> alive_;
};

SDL_BlendMode premultipliedBlendMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// A quad's corners in output pixels (y down).
void toPixels(const DrawQuad& q, float sx, float sy, float designH, SDL_FPoint out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = SDL_FPoint{q.pos[k].x * sx, (designH - q.pos[k].y) * sy};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* target)
    : renderer_(r), target_(target), alive_(std::make_shared<bool>(true)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Untextured quads are drawn with one white texel: SDL's software renderer ignores additive blending
    // for untextured rectangles, and this keeps every quad on the same path.
    Image texel;
    texel.width = texel.height = 1;
    texel.rgba = {255, 255, 255, 255};
    white_ = createTexture(texel);
    // SDL reports an unsupported blend mode only when it is set, so try the custom mode once.
    SDL_BlendMode pm = premultipliedBlendMode();
    SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    premultipliedSupported_ = probe && SDL_SetTextureBlendMode(probe, pm) == 0;
    if (probe) SDL_DestroyTexture(probe);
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
    white_ = nullptr;
    *alive_ = false;
    SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

RefPtr<Texture> SdlRenderer::createTexture(const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    // The software renderer's copies for further states are read back from the texture, which only a
    // streaming texture allows.
    const int access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, access, image.width, image.height);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(new SdlTexture(image.width, image.height, t, Texture::allOpaque(image), renderer_,
                                          software_, alive_));
}

// Turns the queue into items in output pixels: quads off the output or fully faded are left out,
// rectangles cut to the output, and the large opaque rectangles noted as covers.
void SdlRenderer::collect(const RenderQueue& queue, int outW, int outH) {
    items_.clear();
    covers_.clear();
    const std::vector<DrawQuad>& quads = queue.quads();
    for (size_t i = 0; i < quads.size(); ++i) {
        const DrawQuad& q = quads[i];
        const Texture* tex = q.texture ? q.texture : white_.get();
        if (!tex || !tex->getHandle() || q.color.a == 0) continue;
        SDL_FPoint p[4];
        toPixels(q, sx_, sy_, designH_, p);
        Item item;
        item.texture = tex;
        item.index = static_cast<uint32_t>(i);
        const bool axisAligned = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
        const float texW = static_cast<float>(tex->getPixelsWide());
        const float texH = static_cast<float>(tex->getPixelsHigh());
        // Texel coordinates at the left, right, top and bottom edges on screen.
        const bool leftFirst = p[0].x <= p[1].x, topFirst = p[3].y <= p[0].y;
        const float uLeft = (leftFirst ? q.uv[0].x : q.uv[1].x) * texW;
        const float uRight = (leftFirst ? q.uv[1].x : q.uv[0].x) * texW;
        const float vTop = (topFirst ? q.uv[3].y : q.uv[0].y) * texH;
        const float vBottom = (topFirst ? q.uv[0].y : q.uv[3].y) * texH;
        ScreenPiece& s = item.piece;
        s.x0 = std::min(p[0].x, p[1].x);
        s.x1 = std::max(p[0].x, p[1].x);
        s.y0 = std::min(p[0].y, p[3].y);
        s.y1 = std::max(p[0].y, p[3].y);
        s.tx0 = uLeft, s.tx1 = uRight, s.ty0 = vTop, s.ty1 = vBottom;
        if (axisAligned && uLeft < uRight && vTop < vBottom) {
            item.rect = true;
            const bool exact = s.snapOneToOne();
            s = s.clipped(static_cast<float>(outW), static_cast<float>(outH));
            if (s.empty()) continue;
            // An opaque picture copied one to one covers exactly its pixels.
            item.covers = exact && tex->isOpaque() && q.blend != BlendFunc::Additive && q.color.a == 255 &&
                          s.area() >= kLargeArea;
        } else {
            float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
            for (const SDL_FPoint& c : p) {
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
            }
            if (maxX <= 0 || maxY <= 0 || minX >= outW || minY >= outH) continue;
            s.x0 = minX, s.x1 = maxX, s.y0 = minY, s.y1 = maxY;
        }
        if (item.covers && covers_.size() < kMaxCovers)
            covers_.push_back(static_cast<uint32_t>(items_.size()));
        items_.push_back(item);
    }
}

void SdlRenderer::drawFrame(const RenderQueue& queue, const Color4B& clear) {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const float designW = designSize_.width, designH = designSize_.height;
    if (designW > 0 && designH > 0 && outW > 0 && outH > 0) {
        sx_ = static_cast<float>(outW) / designW;
        sy_ = static_cast<float>(outH) / designH;
        designH_ = designH;
        collect(queue, outW, outH);
        for (const Item& item : items_) drawItem(item, queue);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::drawItem(const Item& item, const RenderQueue& queue) {
    const DrawQuad& q = queue.quads()[item.index];
    if (!item.rect) {
        drawTriangles(q, sx_, sy_, designH_);
        return;
    }
    // Later covers hide the item or, for a large one, parts of it.
    ScreenPiece pieces[kMaxPieces];
    int n = 1;
    pieces[0] = item.piece;
    const bool large = item.piece.area() >= kLargeArea;
    for (uint32_t c : covers_) {
        const Item& cover = items_[c];
        if (cover.index <= item.index) continue;
        if (pieces[0].inside(cover.piece) && n == 1) return;
        if (!large) continue;
        ScreenPiece next[kMaxPieces];
        int m = 0;
        bool full = false;
        for (int k = 0; k < n && !full; ++k) {
            ScreenPiece parts[4];
            const int count = pieces[k].minus(cover.piece, parts);
            if (m + count > kMaxPieces) {
                full = true;
                break;
            }
            for (int j = 0; j < count; ++j) next[m++] = parts[j];
        }
        if (full) break;
        std::copy(next, next + m, pieces);
        n = m;
        if (n == 0) return;
    }
    for (int k = 0; k < n; ++k) copyPiece(pieces[k], q);
}

SDL_Texture* SdlRenderer::textureFor(const DrawQuad& q, bool opaqueCopy, bool scaled) {
    auto* tex = static_cast<SdlTexture*>(const_cast<Texture*>(q.texture ? q.texture : white_.get()));
    BlendKind kind = kBlendAlpha;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (opaqueCopy) {
        kind = kBlendNone;
        mode = SDL_BLENDMODE_NONE;
    } else if (q.blend == BlendFunc::Additive) {
        kind = kBlendAdd;
        mode = SDL_BLENDMODE_ADD;
    } else if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_) {
        kind = kBlendPremultiplied;
        mode = static_cast<SDL_BlendMode>(premultipliedMode_);
    }
    return tex->forState(stateOf(kind, q.color, scaled), mode);
}

void SdlRenderer::copyPiece(const ScreenPiece& piece, const DrawQuad& q) {
    const Texture* tex = q.texture ? q.texture : white_.get();
    // An opaque picture at full strength replaces what is under it; copying it gives the same pixels.
    const bool opaqueCopy = tex->isOpaque() && q.color.a == 255 && q.blend != BlendFunc::Additive;
    const int texW = tex->getPixelsWide(), texH = tex->getPixelsHigh();
    const int sx0 = std::clamp(static_cast<int>(std::lround(piece.tx0)), 0, texW);
    const int sy0 = std::clamp(static_cast<int>(std::lround(piece.ty0)), 0, texH);
    const int sx1 = std::clamp(static_cast<int>(std::lround(piece.tx1)), sx0, texW);
    const int sy1 = std::clamp(static_cast<int>(std::lround(piece.ty1)), sy0, texH);
    if (sx1 == sx0 || sy1 == sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const SDL_FRect dst{piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0};
    // SDL copies when the whole-pixel sizes match and scales otherwise.
    const bool scaled = static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h;
    SDL_Texture* t = textureFor(q, opaqueCopy, scaled);
    SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
    if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_) {
        // Premultiplied pictures fade by scaling their colour too.
        c.r = static_cast<Uint8>((c.r * c.a + 127) / 255);
        c.g = static_cast<Uint8>((c.g * c.a + 127) / 255);
        c.b = static_cast<Uint8>((c.b * c.a + 127) / 255);
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopyF(renderer_, t, &src, &dst);
}

void SdlRenderer::drawTriangles(const DrawQuad& q, float sx, float sy, float designH) {
    SDL_Texture* t = textureFor(q, false, true);
    SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
    if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_) {
        c.r = static_cast<Uint8>((c.r * c.a + 127) / 255);
        c.g = static_cast<Uint8>((c.g * c.a + 127) / 255);
        c.b = static_cast<Uint8>((c.b * c.a + 127) / 255);
    }
    // The texture's own tint matches the state it was chosen for, so its blit set-up stays as it is.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_FPoint p[4];
    toPixels(q, sx, sy, designH, p);
    vertices_.clear();
    indices_.clear();
    for (int k = 0; k < 4; ++k) {
        SDL_Vertex v;
        v.position = p[k];
        v.color = c;
        v.tex_coord.x = q.uv[k].x;
        v.tex_coord.y = q.uv[k].y;
        vertices_.push_back(v);
    }
    // SDL's software renderer draws an axis-aligned quad as a rectangle copy when its two triangles share
    // the diagonal running from the top-left to the bottom-right on screen; a mirrored copy allocates a
    // scratch surface on every draw, so mirrored quads take the other diagonal and are rasterised as
    // triangles.
    const SDL_Vertex& a = vertices_[0];
    const SDL_Vertex& b = vertices_[2];
    const float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
    const float du = b.tex_coord.x - a.tex_coord.x, dv = b.tex_coord.y - a.tex_coord.y;
    const bool mirrored = dx * du < 0 || dy * dv < 0;
    const int d = ((dx * dy > 0) != mirrored) ? 0 : 1;
    indices_.insert(indices_.end(), {d, d + 1, (d + 2) % 4, d, (d + 2) % 4, (d + 3) % 4});
    SDL_RenderGeometry(renderer_, t, vertices_.data(), 4, indices_.data(), 6);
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
