#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RenderQueue.h"
#include "engine/render/SdlTexture.h"

namespace engine {

namespace {

constexpr int kMaxSurfaceSide = 16384;
// Quads this large (in output pixels) hide what lies under them or have their hidden parts left out.
constexpr float kLargeArea = 64 * 64;
constexpr size_t kMaxCovers = 8;
// A frame is composed again in at most this many parts, and whole once they would take this share of it.
constexpr size_t kMaxChangedParts = 16;
constexpr double kWholeFrameShare = 0.5;

// The part's rows of a sheet of the target's size (its pitch `pitch` pixels) copied into the target.
void copyRows(const uint32_t* from, int pitch, const PixelSheet& to, const PixelRect& part) {
    for (int y = part.y; y < part.y + part.h; ++y)
        std::memcpy(to.pixels + static_cast<size_t>(y) * to.pitch + part.x,
                    from + static_cast<size_t>(y) * pitch + part.x, static_cast<size_t>(part.w) * 4);
}

// The output pixels a piece touches, within the output.
PixelRect pixelBounds(const ScreenPiece& s, int outW, int outH) {
    const int x0 = std::max(0, static_cast<int>(std::floor(s.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(s.y0)));
    const int x1 = std::min(outW, static_cast<int>(std::ceil(s.x1)));
    const int y1 = std::min(outH, static_cast<int>(std::ceil(s.y1)));
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

bool emptyRect(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Whether the rectangles overlap or share an edge.
bool meet(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

bool sameColor(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

uint64_t serialOf(const DrawQuad& q) {
    return q.texture ? q.texture->getSerial() : 0;
}

SDL_BlendMode premultipliedBlendMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// A quad's corners in output pixels (y down).
void toPixels(const DrawQuad& q, float sx, float sy, float designH, SDL_FPoint out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = SDL_FPoint{q.pos[k].x * sx, (designH - q.pos[k].y) * sy};
}

// Whether an OpenGL renderer's driver draws on the processor (no graphics card, as on a virtual display).
bool drawsOnTheProcessor(SDL_Renderer* r) {
#ifdef __EMSCRIPTEN__
    (void)r;
    return false;
#else
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, software)) return true;
    }
    return false;
#endif
}

SdlTexture& sdlTexture(const Texture* t) {
    return *static_cast<SdlTexture*>(const_cast<Texture*>(t));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* target, SDL_Window* window)
    : renderer_(r), target_(target), window_(window), alive_(std::make_shared<bool>(true)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) {
        // Textures take the byte order of the surface frames are composed into.
        SDL_Surface* surface = target_ ? target_ : SDL_GetWindowSurface(window_);
        PixelOrder order;
        if (surface && pixelOrderOf(surface->format, order)) order_ = order;
        atlas_ = std::make_unique<BakedAtlas>();
    }
    // The parts of a frame are few and bounded: their room is made once.
    parts_.reserve(kMaxChangedParts);
    layerParts_.reserve(kMaxChangedParts);
    presentRects_.reserve(kMaxChangedParts);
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
    if (r && drawsOnTheProcessor(r)) {
        // A graphics driver rasterising on the processor costs many times what composing the frame here does;
        // the window's surface is then shown through the display's own buffer, not through that driver.
        SDL_DestroyRenderer(r);
        r = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, window));
}

const uint32_t SdlRenderer::kSurfaceFormat = SDL_PIXELFORMAT_RGBA32;

std::unique_ptr<SdlRenderer> SdlRenderer::createForSurface(int w, int h, uint32_t format) {
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return nullptr;
    // SDL would clear a buffer of its own page by page; one from calloc comes cleared by the system, its
    // pages touched only when first drawn. The surface frees it as its own (SDL_free) once it is not marked
    // as borrowed.
    const int bytesPerPixel = SDL_BYTESPERPIXEL(format);
    if (bytesPerPixel <= 0) return nullptr;
    const int pitch = (w * bytesPerPixel + 3) & ~3;
    void* pixels = SDL_calloc(static_cast<size_t>(h), static_cast<size_t>(pitch));
    if (!pixels) return nullptr;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, SDL_BITSPERPIXEL(format), pitch, format);
    if (!s) {
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s, nullptr));
}

SdlRenderer::~SdlRenderer() {
    white_ = nullptr;
    if (atlas_ && atlas_->texture) SDL_DestroyTexture(atlas_->texture);
    *alive_ = false;
    SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

RefPtr<Texture> SdlRenderer::createTexture(const Image& image) {
    return createTextureFrom(prepareImage(image));
}

std::unique_ptr<PreparedImage> SdlRenderer::prepareImage(Image image) const {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    auto prepared = std::make_unique<SdlPreparedImage>(this);
    prepared->width = image.width;
    prepared->height = image.height;
    prepared->opaque = Texture::allOpaque(image);
    prepared->pixels = std::move(image.rgba);
    if (software_) {
        // In place: the bytes become 32-bit pixels of the target's order.
        auto* texels = reinterpret_cast<uint32_t*>(prepared->pixels.data());
        toPixelOrder(prepared->pixels.data(), prepared->pixels.size() / 4, order_, texels);
        prepared->runs.build(texels, prepared->width, prepared->height, prepared->width);
    }
    return prepared;
}

RefPtr<Texture> SdlRenderer::createTextureFrom(std::unique_ptr<PreparedImage> prepared) {
    if (!prepared || prepared->preparedBy() != this) return nullptr;
    SdlPreparedImage& p = static_cast<SdlPreparedImage&>(*prepared);
    if (software_) {
        return RefPtr<Texture>(new SdlTexture(p.width, p.height, nullptr, std::move(p.pixels),
                                              std::move(p.runs), order_, p.opaque, renderer_, true, alive_));
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(
        new SdlTexture(p.width, p.height, t, {}, {}, PixelOrder::Rgba, p.opaque, renderer_, false, alive_));
}

SDL_Texture* SdlRenderer::sdlTextureOf(const Texture& texture) {
    return sdlTexture(&texture).primary();
}

SDL_Surface* SdlRenderer::composeTarget() {
    if (!software_) return nullptr;
    // A window's surface is made anew when the window changes size; asking for it each frame follows that.
    SDL_Surface* surface = target_ ? target_ : SDL_GetWindowSurface(window_);
    PixelOrder order;
    if (!surface || SDL_MUSTLOCK(surface) || !pixelOrderOf(surface->format, order) || order != order_)
        return nullptr;
    return surface;
}

// Turns the queue into items in output pixels: quads off the output or fully faded are left out,
// rectangles cut to the output, and the large opaque rectangles noted as covers.
void SdlRenderer::collect(const RenderQueue& queue, int outW, int outH) {
    items_.clear();
    covers_.clear();
    bounds_.assign(queue.size(), PixelRect{});
    triangles_ = false;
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
        float uLeft = (leftFirst ? q.uv[0].x : q.uv[1].x) * texW;
        float uRight = (leftFirst ? q.uv[1].x : q.uv[0].x) * texW;
        float vTop = (topFirst ? q.uv[3].y : q.uv[0].y) * texH;
        float vBottom = (topFirst ? q.uv[0].y : q.uv[3].y) * texH;
        if (!q.texture) {
            // A fill shows the whole white texel stretched over it, whatever texels it names: a rectangle
            // like any picture's rather than triangles.
            uLeft = vTop = 0;
            uRight = texW;
            vBottom = texH;
        }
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
        bounds_[i] = pixelBounds(s, outW, outH);
        triangles_ = triangles_ || !item.rect;
        items_.push_back(item);
    }
}

void SdlRenderer::drawFrame(const RenderQueue& queue, const Color4B& clear) {
    SDL_Surface* surface = composeTarget();
    composing_ = surface != nullptr;
    if (atlas_ && atlas_->inPixels != composing_) {
        // The baked parts live in the store of the other path: start over in this one.
        atlas_->inPixels = composing_;
        atlas_->packer.reset();
    }
    if (atlas_ && composing_ && atlas_->pixels.empty())
        atlas_->pixels.resize(static_cast<size_t>(BakedAtlas::kWidth) * BakedAtlas::kHeight);
    if (atlas_ && !composing_ && !atlas_->texture) {
        const Uint32 format = order_ == PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32;
        atlas_->texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING,
                                            BakedAtlas::kWidth, BakedAtlas::kHeight);
        if (atlas_->texture) {
            SDL_SetTextureBlendMode(atlas_->texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(atlas_->texture, SDL_ScaleModeNearest);
        }
    }
    int outW = 0, outH = 0;
    if (composing_) {
        outW = surface->w;
        outH = surface->h;
        compositor_.setTarget(
            PixelSheet{static_cast<uint32_t*>(surface->pixels), outW, outH, surface->pitch / 4});
    } else {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    }
    const float designW = designSize_.width, designH = designSize_.height;
    if (designW > 0 && designH > 0 && outW > 0 && outH > 0) {
        sx_ = static_cast<float>(outW) / designW;
        sy_ = static_cast<float>(outH) / designH;
        designH_ = designH;
        ++frame_;
        collect(queue, outW, outH);
        if (composing_) {
            findChangedParts(queue, surface, clear, outW, outH);
            const int backdrop = backdropFor(queue, clear, surface->format, outW, outH);
            const PixelSheet target = compositor_.target();
            for (const PixelRect& part : parts_) {
                compositor_.setClip(part);
                if (backdrop >= 0)
                    copyRows(layer_.data(), outW, target, part);
                else
                    clearUncovered(clear, surface->format, outW, outH);
                for (size_t k = static_cast<size_t>(backdrop + 1); k < items_.size(); ++k) {
                    if (overlap(bounds_[items_[k].index], part)) drawItem(items_[k], queue);
                }
            }
            compositor_.setClip(PixelRect{0, 0, outW, outH});
            keepComposed(queue, surface, clear, outW, outH);
        } else {
            lastValid_ = false;
            for (const Item& item : items_) drawItem(item, queue);
        }
    } else if (composing_) {
        lastValid_ = false;
        parts_.assign(1, PixelRect{0, 0, outW, outH});
        compositor_.fill(parts_[0], SDL_MapRGBA(surface->format, clear.r, clear.g, clear.b, clear.a));
    }
    present();
}

void SdlRenderer::present() {
    if (!composing_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    if (!window_ || parts_.empty()) return;
    const SDL_Surface* surface = lastSurface_;
    if (parts_.size() == 1 && surface && parts_[0].w == surface->w && parts_[0].h == surface->h) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    presentRects_.clear();
    for (const PixelRect& p : parts_) presentRects_.push_back(SDL_Rect{p.x, p.y, p.w, p.h});
    SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(), static_cast<int>(presentRects_.size()));
}

// The last item that fills the whole output over others (a dimmer over a screen): everything up to it is
// kept composed in the layer, brought up to date where it changed, and copied from there. -1 when there is
// none.
int SdlRenderer::backdropFor(const RenderQueue& queue, const Color4B& clear, const SDL_PixelFormat* format,
                             int outW, int outH) {
    int backdrop = -1;
    if (!triangles_) {
        for (size_t k = items_.size(); k-- > 1;) {
            const PixelRect& b = bounds_[items_[k].index];
            if (b.x == 0 && b.y == 0 && b.w == outW && b.h == outH) {
                backdrop = static_cast<int>(k);
                break;
            }
        }
    }
    if (backdrop < 0) {
        layerQuads_.clear();
        return -1;
    }
    const size_t count = items_[static_cast<size_t>(backdrop)].index + 1;
    layerParts_.clear();
    if (layerW_ != outW || layerH_ != outH || !sameColor(clear, layerClear_) || layerQuads_.size() != count)
        layerParts_.push_back(PixelRect{0, 0, outW, outH});
    else
        findChangedParts(layerQuads_, queue, count, outW, outH, layerParts_);
    if (!layerParts_.empty()) {
        layer_.resize(static_cast<size_t>(outW) * outH);
        const PixelSheet target = compositor_.target();
        compositor_.setTarget(PixelSheet{layer_.data(), outW, outH, outW});
        // Later items may change while the layer is kept: what they hide now is drawn into it all the same.
        coverLimit_ = static_cast<uint32_t>(count - 1);
        for (const PixelRect& part : layerParts_) {
            compositor_.setClip(part);
            clearUncovered(clear, format, outW, outH);
            for (int k = 0; k <= backdrop; ++k) {
                const Item& item = items_[static_cast<size_t>(k)];
                if (overlap(bounds_[item.index], part)) drawItem(item, queue);
            }
        }
        coverLimit_ = UINT32_MAX;
        compositor_.setTarget(target);
        keep(queue, count, layerQuads_);
        layerW_ = outW;
        layerH_ = outH;
        layerClear_ = clear;
    }
    return backdrop;
}

// The parts of the output where the first `count` quads differ from those kept (each quad's old and new
// pixels), into `parts`; the whole output once they would take most of it.
void SdlRenderer::findChangedParts(const std::vector<Composed>& kept, const RenderQueue& queue, size_t count,
                                   int outW, int outH, std::vector<PixelRect>& parts) const {
    for (size_t i = 0; i < count; ++i) {
        const Composed& was = kept[i];
        const DrawQuad& q = queue[i];
        if (sameQuad(q, was.quad) && serialOf(q) == was.serial) continue;
        addChangedPart(parts, was.bounds);
        addChangedPart(parts, bounds_[i]);
    }
    double area = 0;
    for (const PixelRect& p : parts) area += static_cast<double>(p.w) * p.h;
    if (area >= kWholeFrameShare * outW * outH) parts.assign(1, PixelRect{0, 0, outW, outH});
}

void SdlRenderer::findChangedParts(const RenderQueue& queue, const SDL_Surface* surface, const Color4B& clear,
                                   int outW, int outH) {
    parts_.clear();
    // Triangles are drawn by SDL, which cannot be told to keep to a part.
    if (!lastValid_ || surface != lastSurface_ || outW != lastW_ || outH != lastH_ ||
        !sameColor(clear, lastClear_) || queue.size() != composed_.size() || triangles_) {
        parts_.push_back(PixelRect{0, 0, outW, outH});
        return;
    }
    findChangedParts(composed_, queue, queue.size(), outW, outH, parts_);
}

void SdlRenderer::addChangedPart(std::vector<PixelRect>& parts, const PixelRect& r) {
    if (emptyRect(r)) return;
    for (PixelRect& p : parts) {
        if (meet(p, r)) {
            p = unite(p, r);
            return;
        }
    }
    if (parts.size() < kMaxChangedParts) {
        parts.push_back(r);
        return;
    }
    // Too many parts: one holding them all.
    PixelRect all = r;
    for (const PixelRect& p : parts) all = unite(all, p);
    parts.assign(1, all);
}

void SdlRenderer::keep(const RenderQueue& queue, size_t count, std::vector<Composed>& kept) const {
    kept.resize(count);
    for (size_t i = 0; i < count; ++i) {
        kept[i].quad = queue[i];
        kept[i].serial = serialOf(queue[i]);
        kept[i].bounds = bounds_[i];
    }
}

void SdlRenderer::keepComposed(const RenderQueue& queue, const SDL_Surface* surface, const Color4B& clear,
                               int outW, int outH) {
    keep(queue, queue.size(), composed_);
    // The layer keeps a part of the frame's quads: room for all of them, made when the frame's grows.
    if (layerQuads_.capacity() < composed_.capacity()) layerQuads_.reserve(composed_.capacity());
    lastValid_ = true;
    lastSurface_ = surface;
    lastW_ = outW;
    lastH_ = outH;
    lastClear_ = clear;
}

// The clear colour goes only where no cover lies.
void SdlRenderer::clearUncovered(const Color4B& clear, const SDL_PixelFormat* format, int outW, int outH) {
    ScreenPiece whole;
    whole.x1 = static_cast<float>(outW);
    whole.y1 = static_cast<float>(outH);
    ScreenPiece parts[kMaxPieces];
    const int n = visibleParts(whole, 0, parts);
    const uint32_t pixel = SDL_MapRGBA(format, clear.r, clear.g, clear.b, clear.a);
    for (int k = 0; k < n; ++k) {
        const ScreenPiece& p = parts[k];
        const int x0 = static_cast<int>(p.x0), y0 = static_cast<int>(p.y0);
        compositor_.fill(
            PixelRect{x0, y0, static_cast<int>(std::ceil(p.x1)) - x0, static_cast<int>(std::ceil(p.y1)) - y0},
            pixel);
    }
}

int SdlRenderer::visibleParts(const ScreenPiece& piece, uint32_t after, ScreenPiece* pieces) const {
    int n = 1;
    pieces[0] = piece;
    const bool large = piece.area() >= kLargeArea;
    for (uint32_t c : covers_) {
        const Item& cover = items_[c];
        if (cover.index < after || cover.index > coverLimit_) continue;
        if (pieces[0].inside(cover.piece) && n == 1) return 0;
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
        if (n == 0) return 0;
    }
    return n;
}

void SdlRenderer::drawItem(const Item& item, const RenderQueue& queue) {
    const DrawQuad& q = queue[item.index];
    if (!item.rect) {
        drawTriangles(q, sx_, sy_, designH_);
        if (composing_) SDL_RenderFlush(renderer_);
        return;
    }
    if (item.piece.area() < kLargeArea) {
        // A small item is hidden whole by a later cover or drawn whole.
        for (uint32_t c : covers_) {
            const Item& cover = items_[c];
            if (cover.index > item.index && cover.index <= coverLimit_ && item.piece.inside(cover.piece))
                return;
        }
        drawPiece(item.piece, q, item.mirrored);
        return;
    }
    // Later covers hide the item or parts of it.
    ScreenPiece pieces[kMaxPieces];
    const int n = visibleParts(item.piece, item.index + 1, pieces);
    for (int k = 0; k < n; ++k) drawPiece(pieces[k], q, item.mirrored);
}

void SdlRenderer::drawPiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored) {
    if (composing_)
        composePiece(piece, q, mirrored);
    else
        copyPiece(piece, q, mirrored);
}

SdlRenderer::BlendChoice SdlRenderer::blendFor(const DrawQuad& q, bool opaqueCopy) const {
    if (opaqueCopy) return {kBlendNone, SDL_BLENDMODE_NONE};
    if (q.blend == BlendFunc::Additive) return {kBlendAdd, SDL_BLENDMODE_ADD};
    if (q.blend == BlendFunc::AlphaPremultiplied && premultipliedSupported_)
        return {kBlendPremultiplied, static_cast<SDL_BlendMode>(premultipliedMode_)};
    return {kBlendAlpha, SDL_BLENDMODE_BLEND};
}

SDL_Texture* SdlRenderer::textureFor(const DrawQuad& q, bool opaqueCopy, bool scaled) {
    SdlTexture& tex = sdlTexture(q.texture ? q.texture : white_.get());
    const BlendChoice blend = blendFor(q, opaqueCopy);
    return tex.forState(stateOf(static_cast<BlendKind>(blend.kind), q.color, scaled),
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

namespace {

// std::lround of a texel coordinate, inline: halves away from zero, exact since a double holds any float plus
// a half.
int roundToInt(float v) {
    const double d = v;
    return static_cast<int>(d >= 0 ? d + 0.5 : d - 0.5);
}

}  // namespace

// How a piece of a quad is drawn, whether SDL draws it or the compositor: whole texels of the picture
// (rounded) onto whole pixels (cut down), as SDL_RenderCopyF draws them, with the blending and modulation
// chosen.
struct SdlRenderer::PieceDrawing {
    const Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Rect dstPixels;
    bool flipX, flipY;
    bool valid;       // some texels to draw
    bool opaqueCopy;  // copied, replacing what is under it
    SDL_Color color;
    BlendChoice blend;
    bool scaled, modulated;
    bool bakeable;  // drawn a slow way that a made-once copy can stand in for
    BakedLook look() const {
        return BakedLook{src,       dstPixels.w, dstPixels.h,
                         flipX,     flipY,       Color4B(color.r, color.g, color.b, color.a),
                         blend.kind};
    }
};

SdlRenderer::PieceDrawing SdlRenderer::pieceDrawing(const ScreenPiece& piece, const DrawQuad& q,
                                                    bool mirrored) const {
    PieceDrawing d{};
    d.texture = q.texture ? q.texture : white_.get();
    const int texW = d.texture->getPixelsWide(), texH = d.texture->getPixelsHigh();
    d.flipX = piece.tx0 > piece.tx1;
    d.flipY = piece.ty0 > piece.ty1;
    const int sx0 = std::clamp(roundToInt(std::min(piece.tx0, piece.tx1)), 0, texW);
    const int sy0 = std::clamp(roundToInt(std::min(piece.ty0, piece.ty1)), 0, texH);
    const int sx1 = std::clamp(roundToInt(std::max(piece.tx0, piece.tx1)), sx0, texW);
    const int sy1 = std::clamp(roundToInt(std::max(piece.ty0, piece.ty1)), sy0, texH);
    d.valid = sx1 > sx0 && sy1 > sy0;
    d.src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    d.dst = SDL_FRect{piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0};
    d.dstPixels = SDL_Rect{static_cast<int>(d.dst.x), static_cast<int>(d.dst.y), static_cast<int>(d.dst.w),
                           static_cast<int>(d.dst.h)};
    // An opaque picture at full strength replaces what is under it; copying it gives the same pixels.
    d.opaqueCopy = d.texture->isOpaque() && q.color.a == 255 && q.blend != BlendFunc::Additive;
    d.color = modulationFor(q);
    d.blend = blendFor(q, d.opaqueCopy);
    // SDL copies when the whole-pixel sizes match and scales otherwise.
    d.scaled = d.dstPixels.w != d.src.w || d.dstPixels.h != d.src.h;
    d.modulated = (d.color.r & d.color.g & d.color.b) != 0xFF || d.color.a != 0xFF;
    // Opaque parts go into the atlas as they are; its blending leaves their pixels as a copy would.
    d.bakeable =
        (d.scaled || mirrored || d.modulated) && (d.blend.kind == kBlendAlpha || d.blend.kind == kBlendNone);
    return d;
}

void SdlRenderer::copyPiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored) {
    const PieceDrawing d = pieceDrawing(piece, q, mirrored);
    if (!d.valid) return;
    SDL_Rect where;
    if (d.bakeable && atlas_ && sdlTexture(d.texture).bakedCopy(d.look(), frame_, *atlas_, where)) {
        SDL_RenderCopy(renderer_, atlas_->texture, &where, &d.dstPixels);
        return;
    }
    if (mirrored) {
        drawTriangles(q, sx_, sy_, designH_);
        return;
    }
    SDL_Texture* t = textureFor(q, d.opaqueCopy, d.scaled);
    if (!t) return;
    SDL_SetTextureColorMod(t, d.color.r, d.color.g, d.color.b);
    SDL_SetTextureAlphaMod(t, d.color.a);
    SDL_RenderCopyF(renderer_, t, &d.src, &d.dst);
}

// As copyPiece, with the pixels SDL's blits would give, composed here.
void SdlRenderer::composePiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored) {
    const PieceDrawing d = pieceDrawing(piece, q, mirrored);
    if (!d.valid) return;
    SdlTexture& tex = sdlTexture(d.texture);
    const PixelRect dst{d.dstPixels.x, d.dstPixels.y, d.dstPixels.w, d.dstPixels.h};
    SDL_Rect where;
    if (d.bakeable && tex.bakedCopy(d.look(), frame_, *atlas_, where)) {
        // The copy holds the texels modulated and times their alpha: laid over with the rest of a modulated
        // blend's arithmetic it gives exactly the pixels drawing the picture itself would, so a frame looks
        // the same before and after a part is made.
        compositor_.draw(atlas_->sheet(), PixelRect{where.x, where.y, where.w, where.h}, dst, false, false,
                         PixelMode::Over, Modulation{});
        return;
    }
    PixelMode mode;
    if (d.opaqueCopy)
        mode = d.modulated ? PixelMode::CopyModulated : PixelMode::Copy;
    else if (d.blend.kind == kBlendAdd)
        mode = PixelMode::Add;
    else
        mode = d.scaled || mirrored || d.modulated ? PixelMode::BlendModulated : PixelMode::Blend;
    if (!d.opaqueCopy) {
        // A part wholly clear leaves everything as it is; one wholly opaque, blended plainly, is a copy.
        const PixelRuns::Kind kind = tex.kindOf(d.src);
        if (kind == PixelRuns::kClear) return;
        if (kind == PixelRuns::kOpaque && mode == PixelMode::Blend) mode = PixelMode::Copy;
    }
    compositor_.draw(tex.sheet(), PixelRect{d.src.x, d.src.y, d.src.w, d.src.h}, dst, d.flipX, d.flipY, mode,
                     modulationIn(order_, Color4B(d.color.r, d.color.g, d.color.b, d.color.a)));
}

void SdlRenderer::drawTriangles(const DrawQuad& q, float sx, float sy, float designH) {
    SDL_Texture* t = textureFor(q, false, true);
    if (!t) return;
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
