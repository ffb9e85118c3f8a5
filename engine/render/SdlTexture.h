#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PixelCompositor.h"
#include "engine/render/PixelOrder.h"
#include "engine/render/PixelRuns.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShelfAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

// The software renderer's store for baked parts (see SdlTexture::bakedCopy): an atlas texture copied
// plainly with alpha blending (so SDL never rebuilds its blit set-up) or, when the renderer composes frames
// itself, pixels of its own, their colour already times their alpha (drawn with PixelMode::Over); and where
// in it the parts go.
struct BakedAtlas {
    static constexpr int kWidth = 1024, kHeight = 512;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t, UnsetAllocator<uint32_t>>
        pixels;             // kWidth x kHeight when composing, set where baked
    bool inPixels = false;  // which of the two holds the parts of the current generation
    ShelfAtlas packer{kWidth, kHeight};
    PixelSheet sheet() { return PixelSheet{pixels.data(), kWidth, kHeight, kWidth}; }
};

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

// How a texture is blended, modulated and scaled: SDL's software renderer rebuilds a texture's blit set-up,
// and allocates, whenever one of these changes, so each gets a texture of its own there.
enum BlendKind { kBlendNone, kBlendAlpha, kBlendPremultiplied, kBlendAdd, kBlendKinds };
int stateOf(BlendKind blend, const Color4B& c, bool scaled);

// A picture prepared for SdlRenderer (SdlRenderer::prepareImage): with the software renderer its pixels in
// the target's byte order and their runs, with a GPU renderer its RGBA pixels as decoded.
struct SdlPreparedImage : PreparedImage {
    explicit SdlPreparedImage(const Renderer* renderer) : PreparedImage(renderer) {}
    int width = 0, height = 0;
    PixelBytes pixels;
    PixelRuns runs;
    bool opaque = false;
};

// A texture of SdlRenderer. With a GPU renderer it is an SDL texture. With the software renderer it keeps
// its pixels in the target's byte order for the renderer to compose frames from, and makes an SDL texture
// from them only when SDL is to draw it (triangles, or a target the renderer cannot compose into).
class SdlTexture : public Texture {
  public:
    // An SDL texture already made (`t`), or pixels (`pixels`, 32-bit in `order`, with their `runs`) to make
    // one from when needed.
    SdlTexture(int w, int h, SDL_Texture* t, PixelBytes pixels, PixelRuns runs, PixelOrder order, bool opaque,
               SDL_Renderer* renderer, bool software, std::shared_ptr<bool> alive);
    ~SdlTexture() override;

    // The pixels for composing; empty when the texture has none.
    PixelSheet sheet() {
        return PixelSheet{texels(), getPixelsWide(), getPixelsHigh(), getPixelsWide(), &runs_};
    }
    // What the part `src` of the pixels holds (see PixelRuns::kindOf), remembered for the parts asked about
    // most lately.
    PixelRuns::Kind kindOf(const SDL_Rect& src);
    // The SDL texture, made from the pixels on first use; null when SDL cannot make it.
    SDL_Texture* primary();

    // With the software renderer: where the atlas holds the part `look.src` of the picture as `look` shows
    // it, made there once it has been asked for often enough; false until then.
    bool bakedCopy(const BakedLook& look, uint64_t frame, BakedAtlas& atlas, SDL_Rect& where);

    // The SDL texture to draw with in the given state, its blend mode set. With the software renderer the
    // first state drawn takes the texture itself and every further one a copy made on first use.
    SDL_Texture* forState(int state, SDL_BlendMode mode);

  private:
    struct Baked {
        BakedLook look;
        SDL_Rect where;       // in the atlas
        uint32_t generation;  // of the atlas when it was made there; 0: not made
        uint64_t lastFrame;
        int uses;
    };
    struct KnownKind {
        SDL_Rect src;
        PixelRuns::Kind kind;
        uint32_t stamp;  // when last asked about
    };
    static constexpr size_t kMaxBaked = 32;
    static constexpr size_t kKnownKinds = 32;
    static constexpr int kStates = kBlendKinds * 8;

    Baked* freeSlot(uint64_t frame);
    bool bake(const BakedLook& look, BakedAtlas& atlas, SDL_Rect& where);
    SDL_Texture* copyOf(SDL_Texture* primary);
    // The pixels as 32-bit words (the buffer comes from operator new, aligned for them).
    uint32_t* texels() { return reinterpret_cast<uint32_t*>(pixels_.data()); }

    SDL_Texture* primary_;
    PixelBytes pixels_;
    PixelRuns runs_;
    PixelOrder order_;
    SDL_Renderer* renderer_;
    bool software_;
    bool primaryUsed_ = false;
    SDL_Texture* states_[kStates] = {};
    std::vector<Baked> baked_;
    KnownKind kinds_[kKnownKinds] = {};
    size_t kindsUsed_ = 0;
    uint32_t kindStamp_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
