#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/PixelCompositor.h"
#include "engine/render/PixelOrder.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPiece.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

struct BakedAtlas;

// Draws with SDL_Renderer: either into a window (hardware or software, as SDL chooses) or, for headless runs
// and screenshots, into a software surface of a given pixel size. Textures scale nearest-neighbour.
// Only what shows is drawn: a quad off the output is left out, one running off it is cut to it, a picture
// shown one texel to a pixel is put on whole pixels and copied, and the parts of large quads that a later
// opaque picture hides are not drawn. Opaque pictures are copied without blending.
// With SDL's software renderer the frame is composed here, straight into the target's pixels (the headless
// surface, or the window's surface shown with SDL_UpdateWindowSurface), with the arithmetic of SDL's blits
// (see PixelRows.h), so that it looks as SDL would draw it. Textures keep their pixels in the target's byte
// order with their runs of clear and opaque pixels (see PixelRuns.h); a part of a texture drawn the same
// scaled, mirrored, tinted or faded way frame after frame is made once as it shows and copied plainly from
// then on. Rotated quads, and whole frames for a window surface of a pixel format the compositor does not
// take, are still drawn by SDL, from SDL textures made from those pixels when first needed. Where the
// backend has no custom blend modes (SDL's software renderer), AlphaPremultiplied falls back to ordinary
// alpha blending, composed or not.
// Where a picture fills the whole output over others (a dimmer under a popup), all of it and what lies under
// it is kept composed apart, brought up to date only where it changed, and copied from there.
// When it composes, only the parts of the output where the frame differs from the last one composed (a quad
// moved, changed its look, came or went) are composed again and presented, each part whole from the clear
// colour up, so that it holds exactly the pixels a whole frame would; a frame with rotated quads, one of
// another size or clear colour, one whose quads came or went, and one where most of the output changed are
// composed whole.
// With the software renderer a drawn frame allocates nothing once every texture has been drawn in each of
// the ways it is drawn (where SDL draws, it rebuilds a texture's blit set-up, allocating, whenever its tint,
// fade, blending or scaling changes, so each such way gets a copy of its own).
class SdlRenderer : public Renderer {
  public:
    static const uint32_t kSurfaceFormat;  // SDL_PIXELFORMAT_RGBA32
    // Renderer for a window; null on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Renderer drawing into its own surface of w x h pixels, RGBA unless another SDL pixel format is given;
    // null on failure.
    static std::unique_ptr<SdlRenderer> createForSurface(int w, int h, uint32_t format = kSurfaceFormat);
    ~SdlRenderer() override;

    RefPtr<Texture> createTexture(const Image& image) override;
    // With the software renderer the pixels are put in the target's byte order in place and their runs
    // found; with a GPU renderer they stay as decoded, to be uploaded.
    std::unique_ptr<PreparedImage> prepareImage(Image image) const override;
    RefPtr<Texture> createTextureFrom(std::unique_ptr<PreparedImage> prepared) override;
    void drawFrame(const RenderQueue& queue, const Color4B& clear) override;
    bool readPixels(Image& out) override;
    void invalidate() override { lastValid_ = false; }

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // The SDL texture of one of this renderer's textures, made on first use when the texture has only its
    // pixels; null when SDL cannot make it.
    SDL_Texture* sdlTextureOf(const Texture& texture);
    // True when the last frame was composed by the engine rather than drawn by SDL.
    bool composedLastFrame() const { return composing_; }
    // The parts of the output the last composed frame composed again (the whole output for a whole frame,
    // none when nothing changed).
    const std::vector<PixelRect>& partsComposedLastFrame() const { return parts_; }
    // True when AlphaPremultiplied is drawn as such (false: drawn as AlphaStraight).
    bool supportsPremultipliedBlend() const { return premultipliedSupported_; }

  private:
    // A large quad is cut into at most this many visible pieces; beyond it the rest is drawn whole.
    static constexpr int kMaxPieces = 16;
    // One quad of the frame in output pixels, as it will be drawn.
    struct Item {
        ScreenPiece piece;
        const void* texture = nullptr;  // the engine texture, null for a fill
        uint32_t index = 0;             // place in the frame's drawing order
        bool rect = false;              // an axis-aligned rectangle (copied); else triangles
        bool mirrored = false;          // its texels run right to left or bottom to top
        bool covers = false;            // hides everything under its piece
    };

    // A quad of the last frame composed, with its texture's serial and the output pixels it touched.
    struct Composed {
        DrawQuad quad;
        uint64_t serial = 0;
        PixelRect bounds;
    };

    SdlRenderer(SDL_Renderer* r, SDL_Surface* target, SDL_Window* window);
    // The surface to compose the frame into, null when SDL is to draw it.
    SDL_Surface* composeTarget();
    void collect(const RenderQueue& queue, int outW, int outH);
    void clearUncovered(const Color4B& clear, const SDL_PixelFormat* format, int outW, int outH);
    // The parts of the output to compose again into parts_: empty when nothing changed, the whole output
    // when a whole frame is due.
    void findChangedParts(const RenderQueue& queue, const SDL_Surface* surface, const Color4B& clear,
                          int outW, int outH);
    void findChangedParts(const std::vector<Composed>& kept, const RenderQueue& queue, size_t count, int outW,
                          int outH, std::vector<PixelRect>& parts) const;
    static void addChangedPart(std::vector<PixelRect>& parts, const PixelRect& r);
    void keep(const RenderQueue& queue, size_t count, std::vector<Composed>& kept) const;
    void keepComposed(const RenderQueue& queue, const SDL_Surface* surface, const Color4B& clear, int outW,
                      int outH);
    void present();
    int backdropFor(const RenderQueue& queue, const Color4B& clear, const SDL_PixelFormat* format, int outW,
                    int outH);
    void drawItem(const Item& item, const RenderQueue& queue);
    // The piece's part of the later covers left showing: up to kMaxPieces pieces into `out`, their number
    // returned (0: all hidden). `after` is the drawing order of the item it belongs to.
    int visibleParts(const ScreenPiece& piece, uint32_t after, ScreenPiece* out) const;
    struct BlendChoice {
        int kind;  // how the texture's copies for the states tell blends apart
        int mode;  // the SDL_BlendMode
    };
    // How a piece of a quad is drawn, whether SDL draws it or the compositor (see the .cpp).
    struct PieceDrawing;
    PieceDrawing pieceDrawing(const ScreenPiece& piece, const DrawQuad& q, bool mirrored) const;
    void drawPiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored);
    void copyPiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored);
    void composePiece(const ScreenPiece& piece, const DrawQuad& q, bool mirrored);
    void drawTriangles(const DrawQuad& q, float sx, float sy, float designH);
    BlendChoice blendFor(const DrawQuad& q, bool opaqueCopy) const;
    SDL_Texture* textureFor(const DrawQuad& q, bool opaqueCopy, bool scaled);
    SDL_Color modulationFor(const DrawQuad& q) const;

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    SDL_Window* window_;
    bool software_ = false;
    PixelOrder order_ = PixelOrder::Rgba;  // of the software renderer's textures
    bool composing_ = false;               // this frame
    PixelCompositor compositor_;
    // Cleared when the renderer goes; textures that outlive it then leave their (already freed) handle alone.
    std::shared_ptr<bool> alive_;
    RefPtr<Texture> white_;
    bool premultipliedSupported_ = false;
    int premultipliedMode_ = 0;
    float sx_ = 1, sy_ = 1, designH_ = 0;
    uint64_t frame_ = 0;
    std::unique_ptr<BakedAtlas> atlas_;
    std::vector<Item> items_;
    // The output pixels each quad of this frame touches, by its place in the queue (empty when left out),
    // and whether a quad is drawn as triangles.
    std::vector<PixelRect> bounds_;
    bool triangles_ = false;
    std::vector<Composed> composed_;
    bool lastValid_ = false;
    const SDL_Surface* lastSurface_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    Color4B lastClear_;
    std::vector<PixelRect> parts_;
    std::vector<SDL_Rect> presentRects_;
    // Covers of a later place in the frame than this leave what they hide undrawn.
    uint32_t coverLimit_ = UINT32_MAX;
    // The frame composed up to a backdrop that stood still, and the quads it was composed from.
    std::vector<uint32_t, UnsetAllocator<uint32_t>> layer_;
    std::vector<Composed> layerQuads_;
    std::vector<PixelRect> layerParts_;
    int layerW_ = 0, layerH_ = 0;
    Color4B layerClear_;
    std::vector<uint32_t> covers_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
