#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderQueue.h"
#include "engine/render/ShelfAtlas.h"

namespace engine {

namespace {

constexpr int kMaxSurfaceSide = 16384;
// Quads this large (in output pixels) hide what lies under them or have their hidden parts left out.
constexpr float kLargeArea = 64 * 64;
constexpr size_t kMaxCovers = 8;
// A large quad is cut into at most this many visible pieces; beyond it the rest is drawn whole.
constexpr int kMaxPieces = 16;
// SDL's software renderer blends a plain copy more than ten times faster than a scaled, mirrored, tinted or
// faded one. A part of a texture drawn the same slow way in kBakeAfterFrames frames (none more than
// kForgetFrames apart) is made once as it shows, in one atlas texture, and copied plainly from there; each
// texture follows at most kMaxBaked such parts.
constexpr int kBakeAfterFrames = 30;
constexpr uint64_t kForgetFrames = 60;
constexpr size_t kMaxBaked = 32;
constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;

// How a texture is blended, modulated and scaled: SDL's software renderer rebuilds a texture's blit set-up,
// and allocates, whenever one of these changes, so each gets a texture of its own there.
enum BlendKind { kBlendNone, kBlendAlpha, kBlendPremultiplied, kBlendAdd, kBlendKinds };
constexpr int kStates = kBlendKinds * 8;

int stateOf(BlendKind blend, const Color4B& c, bool scaled) {
    const bool tinted = (c.r & c.g & c.b) != 0xFF;
    const bool faded = c.a != 0xFF;
    return blend * 8 + (scaled ? 4 : 0) + (tinted ? 2 : 0) + (faded ? 1 : 0);
}

}  // namespace

// The software renderer's one texture for baked parts, always copied plainly with alpha blending (so SDL
// never rebuilds its blit set-up), and where in it the parts go.
struct BakedAtlas {
    SDL_Texture* texture = nullptr;
    ShelfAtlas packer{kAtlasWidth, kAtlasHeight};
};

namespace {

// A part of a texture as one quad shows it: scaled to w x h pixels, mirrored, tinted and faded.
struct BakedLook {
    SDL_Rect src;
    int w, h;
    bool flipX, flipY;
    Color4B color;
    int blend;
    bool operator==(const BakedLook& o) const {
        return src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && w == o.w &&
               h == o.h && flipX == o.flipX && flipY == o.flipY && color == o.color && blend == o.blend;
    }
};

class SdlTexture : public Texture {
  public:
    SdlTexture(int w, int h, SDL_Texture* t, bool opaque, SDL_Renderer* renderer, bool software,
               std::shared_ptr<bool> alive)
        : Texture(w, h, t, opaque), renderer_(renderer), software_(software), alive_(std::move(alive)) {
        if (software_) baked_.reserve(kMaxBaked);
    }
    ~SdlTexture() override {
        if (!*alive_) return;
        auto* primary = static_cast<SDL_Texture*>(getHandle());
        for (SDL_Texture* t : states_) {
            if (t && t != primary) SDL_DestroyTexture(t);
        }
        SDL_DestroyTexture(primary);
    }

    // With the software renderer: where the atlas holds the part `look.src` of the picture as `look` shows
    // it, made there once it has been asked for often enough (see kBakeAfterFrames); false until then.
    bool bakedCopy(const BakedLook& look, uint64_t frame, BakedAtlas& atlas, SDL_Rect& where) {
        if (!software_ || look.w <= 0 || look.h <= 0) return false;
        Baked* hit = nullptr;
        for (Baked& b : baked_) {
            if (b.look == look) {
                hit = &b;
                break;
            }
        }
        if (!hit) {
            hit = freeSlot(frame);
            if (!hit) return false;
            *hit = Baked{look, SDL_Rect{}, 0, frame, 0};
        }
        if (hit->lastFrame + kForgetFrames < frame) hit->uses = 0;
        if (hit->lastFrame != frame || hit->uses == 0) ++hit->uses;
        hit->lastFrame = frame;
        if (hit->generation == atlas.packer.generation()) {
            where = hit->where;
            return true;
        }
        if (hit->uses < kBakeAfterFrames || !bake(look, atlas, hit->where)) return false;
        hit->generation = atlas.packer.generation();
        where = hit->where;
        return true;
    }

    // The SDL texture to draw with in the given state, its blend mode set. With the software renderer the
    // first state drawn takes the texture itself and every further one a copy made on first use.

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
    struct Baked {
        BakedLook look;
        SDL_Rect where;       // in the atlas
        uint32_t generation;  // of the atlas when it was made there; 0: not made
        uint64_t lastFrame;
        int uses;
    };

    // A slot for a new part: a free one, else the one unused longest if idle long enough, else none.
    Baked* freeSlot(uint64_t frame) {
        if (baked_.size() < kMaxBaked) {
            baked_.push_back(Baked{});
            return &baked_.back();
        }
        Baked* oldest = &baked_[0];
        for (Baked& b : baked_) {
            if (b.lastFrame < oldest->lastFrame) oldest = &b;
        }
        return oldest->lastFrame + kForgetFrames < frame ? oldest : nullptr;
    }

    // Samples as SDL's scaling blit does (from the middle of the first step, in 16.16 fixed point) and
    // modulates as its blits do (channel times modulation over 255), into a free place of the atlas (all of
    // it emptied when full).
    bool bake(const BakedLook& look, BakedAtlas& atlas, SDL_Rect& where) {
        const int w = look.w, h = look.h;
        if (!atlas.texture) return false;
        if (!atlas.packer.place(w, h, where.x, where.y)) {
            atlas.packer.reset();
            if (!atlas.packer.place(w, h, where.x, where.y)) return false;
        }
        where.w = w;
        where.h = h;
        auto* primary = static_cast<SDL_Texture*>(getHandle());
        void* from = nullptr;
        int fromPitch = 0;
        if (SDL_LockTexture(primary, nullptr, &from, &fromPitch) != 0) return false;
        void* to = nullptr;
        int toPitch = 0;
        if (SDL_LockTexture(atlas.texture, &where, &to, &toPitch) != 0) {
            SDL_UnlockTexture(primary);
            return false;
        }
        const SDL_Rect& src = look.src;
        const Uint32 incx = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(w);
        const Uint32 incy = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(h);
        const Color4B& m = look.color;
        Uint32 posy = incy / 2;
        for (int y = 0; y < h; ++y, posy += incy) {
            const int step = static_cast<int>(posy >> 16);
            const int sy = look.flipY ? src.h - 1 - step : step;
            const Uint8* row = static_cast<const Uint8*>(from) + (src.y + sy) * fromPitch + src.x * 4;
            Uint8* out = static_cast<Uint8*>(to) + y * toPitch;
            Uint32 posx = incx / 2;
            for (int x = 0; x < w; ++x, posx += incx, out += 4) {
                const int across = static_cast<int>(posx >> 16);
                const Uint8* p = row + (look.flipX ? src.w - 1 - across : across) * 4;
                out[0] = static_cast<Uint8>(p[0] * m.r / 255);
                out[1] = static_cast<Uint8>(p[1] * m.g / 255);
                out[2] = static_cast<Uint8>(p[2] * m.b / 255);
                out[3] = static_cast<Uint8>(p[3] * m.a / 255);
            }
        }
        SDL_UnlockTexture(atlas.texture);
        SDL_UnlockTexture(primary);
        return true;
    }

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
    std::vector<Baked> baked_;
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
    if (software_) {
        atlas_ = std::make_unique<BakedAtlas>();
        atlas_->texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                            kAtlasWidth, kAtlasHeight);
        if (atlas_->texture) {
            SDL_SetTextureBlendMode(atlas_->texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(atlas_->texture, SDL_ScaleModeNearest);
        }
    }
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
    if (atlas_ && atlas_->texture) SDL_DestroyTexture(atlas_->texture);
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
    for (size_t i = 0; i < queue.size(); ++i) {
        const DrawQuad& q = queue[i];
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
        if (axisAligned && uLeft != uRight && vTop != vBottom) {
            item.rect = true;
            item.mirrored = uLeft > uRight || vTop > vBottom;
            const bool exact = s.snapOneToOne();
            s = s.clipped(static_cast<float>(outW), static_cast<float>(outH));
            if (s.empty()) continue;
            // An opaque picture copied one to one covers exactly its pixels.
            item.covers = exact && !item.mirrored && tex->isOpaque() && q.blend != BlendFunc::Additive &&
                          q.color.a == 255 && s.area() >= kLargeArea;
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
        ++frame_;
        collect(queue, outW, outH);
        for (const Item& item : items_) drawItem(item, queue);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::drawItem(const Item& item, const RenderQueue& queue) {
    const DrawQuad& q = queue[item.index];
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
    for (int k = 0; k < n; ++k) copyPiece(pieces[k], q, item.mirrored);
}

SdlRenderer::BlendChoice SdlRenderer::blendFor(const DrawQuad& q, bool opaqueCopy) const {
    if (opaqueCopy) return {kBlendNone, SDL_BLENDMODE_NONE};
    if (q.blend == BlendFunc::Additive) return {kBlendAdd, SDL_BLENDMODE_ADD};
    if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_)
        return {kBlendPremultiplied, static_cast<SDL_BlendMode>(premultipliedMode_)};
    return {kBlendAlpha, SDL_BLENDMODE_BLEND};
}

SDL_Texture* SdlRenderer::textureFor(const DrawQuad& q, bool opaqueCopy, bool scaled) {
    auto* tex = static_cast<SdlTexture*>(const_cast<Texture*>(q.texture ? q.texture : white_.get()));
    const BlendChoice blend = blendFor(q, opaqueCopy);
    return tex->forState(stateOf(static_cast<BlendKind>(blend.kind), q.color, scaled),
                         static_cast<SDL_BlendMode>(blend.mode));
}

SDL_Color SdlRenderer::modulationFor(const DrawQuad& q) const {
    SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
    if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_) {
        // Premultiplied pictures fade by scaling their colour too.
        c.r = static_cast<Uint8>((c.r * c.a + 127) / 255);
        c.g = static_cast<Uint8>((c.g * c.a + 127) / 255);
        c.b = static_cast<Uint8>((c.b * c.a + 127) / 255);
    }
    return c;
}

void SdlRenderer::copyPiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored) {
    const Texture* tex = q.texture ? q.texture : white_.get();
    // An opaque picture at full strength replaces what is under it; copying it gives the same pixels.
    const bool opaqueCopy = tex->isOpaque() && q.color.a == 255 && q.blend != BlendFunc::Additive;
    const int texW = tex->getPixelsWide(), texH = tex->getPixelsHigh();
    const bool flipX = piece.tx0 > piece.tx1, flipY = piece.ty0 > piece.ty1;
    const int sx0 = std::clamp(static_cast<int>(std::lround(std::min(piece.tx0, piece.tx1))), 0, texW);
    const int sy0 = std::clamp(static_cast<int>(std::lround(std::min(piece.ty0, piece.ty1))), 0, texH);
    const int sx1 = std::clamp(static_cast<int>(std::lround(std::max(piece.tx0, piece.tx1))), sx0, texW);
    const int sy1 = std::clamp(static_cast<int>(std::lround(std::max(piece.ty0, piece.ty1))), sy0, texH);
    if (sx1 == sx0 || sy1 == sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    const SDL_FRect dst{piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0};
    const SDL_Color c = modulationFor(q);
    const BlendChoice blend = blendFor(q, opaqueCopy);
    // SDL copies when the whole-pixel sizes match and scales otherwise.
    const int dstW = static_cast<int>(dst.w), dstH = static_cast<int>(dst.h);
    const bool scaled = dstW != src.w || dstH != src.h;
    const bool modulated = (c.r & c.g & c.b) != 0xFF || c.a != 0xFF;
    // Opaque parts go into the atlas as they are; its blending leaves their pixels as a copy would.
    if ((scaled || mirrored || modulated) && (blend.kind == kBlendAlpha || blend.kind == kBlendNone) &&
        atlas_) {
        auto* owner = static_cast<SdlTexture*>(const_cast<Texture*>(tex));
        const BakedLook look{src, dstW, dstH, flipX, flipY, Color4B(c.r, c.g, c.b, c.a), blend.kind};
        SDL_Rect where;
        if (owner->bakedCopy(look, frame_, *atlas_, where)) {
            const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), dstW, dstH};
            SDL_RenderCopy(renderer_, atlas_->texture, &where, &at);
            return;
        }
    }
    if (mirrored) {
        drawTriangles(q, sx_, sy_, designH_);
        return;
    }
    SDL_Texture* t = textureFor(q, opaqueCopy, scaled);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopyF(renderer_, t, &src, &dst);
}

void SdlRenderer::drawTriangles(const DrawQuad& q, float sx, float sy, float designH) {
    SDL_Texture* t = textureFor(q, false, true);
    const SDL_Color c = modulationFor(q);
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
