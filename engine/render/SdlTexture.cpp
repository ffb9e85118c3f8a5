#include "engine/render/SdlTexture.h"

namespace engine {

namespace {

// A part of a texture drawn the same slow way in kBakeAfterFrames frames (none more than kForgetFrames
// apart) is made once as it shows and copied plainly from then on.
constexpr int kBakeAfterFrames = 30;
constexpr uint64_t kForgetFrames = 60;
// The largest part made, in pixels: a quarter of the atlas.
constexpr int kLargestBakedArea = BakedAtlas::kWidth * BakedAtlas::kHeight / 4;

Uint32 sdlFormatOf(PixelOrder order) {
    return order == PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32;
}

// Samples as SDL's scaling blit does (from the middle of the first step, in 16.16 fixed point) and
// modulates as its blits do (channel times modulation over 255). `premultiplied` also takes the colour times
// the modulated alpha over 255, the first half of a modulated blend (see overRow).
void bakeRows(const Uint8* from, int fromPitch, Uint8* to, int toPitch, const BakedLook& look,
              const Modulation& m, bool premultiplied) {
    const SDL_Rect& src = look.src;
    const Uint32 incx = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(look.w);
    const Uint32 incy = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(look.h);
    Uint32 posy = incy / 2;
    for (int y = 0; y < look.h; ++y, posy += incy) {
        const int step = static_cast<int>(posy >> 16);
        const int sy = look.flipY ? src.h - 1 - step : step;
        const Uint8* row = from + (src.y + sy) * fromPitch + src.x * 4;
        Uint8* out = to + y * toPitch;
        Uint32 posx = incx / 2;
        for (int x = 0; x < look.w; ++x, posx += incx, out += 4) {
            const int across = static_cast<int>(posx >> 16);
            const Uint8* p = row + (look.flipX ? src.w - 1 - across : across) * 4;
            for (int k = 0; k < 4; ++k) out[k] = static_cast<Uint8>(p[k] * m.k[k] / 255);
            if (premultiplied) {
                for (int k = 0; k < 3; ++k) out[k] = static_cast<Uint8>(out[k] * out[3] / 255);
            }
        }
    }
}

}  // namespace

int stateOf(BlendKind blend, const Color4B& c, bool scaled) {
    const bool tinted = (c.r & c.g & c.b) != 0xFF;
    const bool faded = c.a != 0xFF;
    return blend * 8 + (scaled ? 4 : 0) + (tinted ? 2 : 0) + (faded ? 1 : 0);
}

SdlTexture::SdlTexture(int w, int h, SDL_Texture* t, PixelBytes pixels, PixelRuns runs, PixelOrder order,
                       bool opaque, SDL_Renderer* renderer, bool software, std::shared_ptr<bool> alive)
    : Texture(w, h, t ? static_cast<void*>(t) : static_cast<void*>(pixels.data()), opaque),
      primary_(t),
      pixels_(std::move(pixels)),
      runs_(std::move(runs)),
      order_(order),
      renderer_(renderer),
      software_(software),
      alive_(std::move(alive)) {
    if (software_) baked_.reserve(kMaxBaked);
}

SdlTexture::~SdlTexture() {
    if (!*alive_) return;
    for (SDL_Texture* t : states_) {
        if (t && t != primary_) SDL_DestroyTexture(t);
    }
    if (primary_) SDL_DestroyTexture(primary_);
}

SDL_Texture* SdlTexture::primary() {
    if (primary_ || pixels_.empty()) return primary_;
    const int w = getPixelsWide(), h = getPixelsHigh();
    // Streaming, since the software renderer reads it back for the copies of further states.
    SDL_Texture* t = SDL_CreateTexture(renderer_, sdlFormatOf(order_), SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, pixels_.data(), w * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    primary_ = t;
    return t;
}

PixelRuns::Kind SdlTexture::kindOf(const SDL_Rect& src) {
    ++kindStamp_;
    KnownKind* slot = kinds_;
    for (size_t i = 0; i < kindsUsed_; ++i) {
        KnownKind& k = kinds_[i];
        if (k.src.x == src.x && k.src.y == src.y && k.src.w == src.w && k.src.h == src.h) {
            k.stamp = kindStamp_;
            return k.kind;
        }
        if (k.stamp < slot->stamp) slot = &k;
    }
    if (kindsUsed_ < kKnownKinds) slot = &kinds_[kindsUsed_++];
    *slot = KnownKind{src, runs_.kindOf(src.x, src.y, src.w, src.h), kindStamp_};
    return slot->kind;
}

bool SdlTexture::bakedCopy(const BakedLook& look, uint64_t frame, BakedAtlas& atlas, SDL_Rect& where) {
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

SDL_Texture* SdlTexture::forState(int state, SDL_BlendMode mode) {
    SDL_Texture* first = primary();
    if (!first) return nullptr;
    if (!software_) {
        SDL_SetTextureBlendMode(first, mode);
        return first;
    }
    if (SDL_Texture* t = states_[state]) return t;
    SDL_Texture* t = primaryUsed_ ? copyOf(first) : first;
    primaryUsed_ = true;
    if (!t) t = first;
    SDL_SetTextureBlendMode(t, mode);
    states_[state] = t;
    return t;
}

// A slot for a new part: a free one, else the one unused longest if idle long enough, else none.
SdlTexture::Baked* SdlTexture::freeSlot(uint64_t frame) {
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

// Into a free place of the atlas (all of it emptied when full).
bool SdlTexture::bake(const BakedLook& look, BakedAtlas& atlas, SDL_Rect& where) {
    const int w = look.w, h = look.h;
    if (atlas.inPixels ? atlas.pixels.empty() || pixels_.empty() : !atlas.texture) return false;
    // A large part would crowd the small ones out, emptying the atlas again and again (one larger than the
    // atlas never fits at all); it is drawn from the picture itself, which gives the same pixels.
    if (w > BakedAtlas::kWidth || h > BakedAtlas::kHeight || w * h > kLargestBakedArea) return false;
    if (!atlas.packer.place(w, h, where.x, where.y)) {
        atlas.packer.reset();
        if (!atlas.packer.place(w, h, where.x, where.y)) return false;
    }
    where.w = w;
    where.h = h;
    const Modulation m = modulationIn(order_, look.color);
    if (atlas.inPixels) {
        bakeRows(pixels_.data(), getPixelsWide() * 4,
                 reinterpret_cast<Uint8*>(atlas.pixels.data() + where.y * BakedAtlas::kWidth + where.x),
                 BakedAtlas::kWidth * 4, look, m, true);
        return true;
    }
    SDL_Texture* from = primary();
    void* fromPixels = nullptr;
    int fromPitch = 0;
    if (!from || SDL_LockTexture(from, nullptr, &fromPixels, &fromPitch) != 0) return false;
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(atlas.texture, &where, &to, &toPitch) != 0) {
        SDL_UnlockTexture(from);
        return false;
    }
    bakeRows(static_cast<const Uint8*>(fromPixels), fromPitch, static_cast<Uint8*>(to), toPitch, look, m,
             false);
    SDL_UnlockTexture(atlas.texture);
    SDL_UnlockTexture(from);
    return true;
}

SDL_Texture* SdlTexture::copyOf(SDL_Texture* from) {
    void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(from, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    if (SDL_LockTexture(from, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, getPixelsWide(), getPixelsHigh());
    if (t && SDL_UpdateTexture(t, nullptr, pixels, pitch) == 0) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    } else if (t) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    SDL_UnlockTexture(from);
    return t;
}

}  // namespace engine
