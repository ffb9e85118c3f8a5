// Drawing: the heaviest game frame through the engine's renderer into SDL's software renderer, against a
// floor measured in turn with it: one opaque 800 x 480 picture copied one to one and presented. The same
// sprites drawn by plain SDL calls in a loop (the way a plain SDL program would, backgrounds scaled by SDL)
// are timed alongside for comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BenchStats.h"
#include "FullScreenFloor.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "perf/HeavyLevel.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::HeavyLevel;
using torvek::test::TestApp;

// Reported next to the measured ratio; going over it does not make the benchmark fail.
constexpr double kFloorRatioBudget = 3;
// Each round adds one sample per way of drawing, averaged over its draws, so 31 samples stand for
// 155 draws.
constexpr int kRounds = 31;
constexpr int kDrawsPerRound = 5;

// Passes frames on to the real renderer and keeps a copy of the last frame's quads.
class QuadRecorder : public engine::Renderer {
  public:
    // The design size is taken over from the real renderer, so the stage lays out the recorded
    // frame as it would any other.
    explicit QuadRecorder(engine::Renderer& real) : real_(real) { setDesignSize(real.getDesignSize()); }
    engine::RefPtr<engine::Texture> createTexture(const engine::Image& image) override {
        return real_.createTexture(image);
    }
    void drawFrame(const engine::RenderQueue& queue, const engine::Color4B& clear) override {
        quads.clear();
        for (size_t i = 0; i < queue.size(); ++i) quads.push_back(queue[i]);
        this->clear = clear;
        real_.drawFrame(queue, clear);
    }
    bool readPixels(engine::Image& out) override { return real_.readPixels(out); }

    std::vector<engine::DrawQuad> quads;
    engine::Color4B clear;

  private:
    engine::Renderer& real_;
};

// One quad as a plain SDL program would draw it: a source and a destination rectangle, mirrored as the
// texture coordinates say, tinted through the texture's colour and alpha modulation.
struct PlainSprite {
    // Null stands for a plain colour fill; src and flip are then left unused.
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
};

// False when a quad is not an axis-aligned rectangle, which plain copies cannot draw.
bool toPlain(engine::SdlRenderer& sdl, const engine::DrawQuad& q, float designH, float sx, float sy,
             PlainSprite& out) {
    const engine::Vec2* p = q.pos;
    // Corners 0 and 1 share one horizontal edge, 3 and 2 the other. The comparison is exact, so
    // even a slight rotation makes the quad count as not plain.
    if (p[0].y != p[1].y || p[2].y != p[3].y || p[0].x != p[3].x || p[1].x != p[2].x) return false;
    out.texture = q.texture ? sdl.sdlTextureOf(*q.texture) : nullptr;
    const float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
    const float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
    // The design's y grows upwards and SDL's downwards, so the upper edge y1 becomes the top of
    // the rectangle. With a design height of 480 and a scale of 1, a quad from y = 100 to 140
    // lands at 340 with height 40.
    out.dst = SDL_FRect{x0 * sx, (designH - y1) * sy, (x1 - x0) * sx, (y1 - y0) * sy};
    out.color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
    if (q.texture) {
        const float w = static_cast<float>(q.texture->getPixelsWide());
        const float h = static_cast<float>(q.texture->getPixelsHigh());
        const float u0 = std::min(q.uv[0].x, q.uv[1].x), u1 = std::max(q.uv[0].x, q.uv[1].x);
        const float v0 = std::min(q.uv[0].y, q.uv[3].y), v1 = std::max(q.uv[0].y, q.uv[3].y);
        // Texture coordinates are fractions of the picture, and multiplying them back can fall
        // just short of a whole pixel. Rounding turns 31.9999 into 32, where a bare cast would
        // give 31.
        out.src = SDL_Rect{static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround(v0 * h)),
                           static_cast<int>(std::lround((u1 - u0) * w)),
                           static_cast<int>(std::lround((v1 - v0) * h))};
        int flip = SDL_FLIP_NONE;
        // A negative product means that u runs against x. With x going from 10 to 42 and u from
        // 0.5 to 0.25, 32 * -0.25 = -8, so the sprite is mirrored. The sizes above lose this
        // direction because they use min and max.
        if ((p[1].x - p[0].x) * (q.uv[1].x - q.uv[0].x) < 0) flip |= SDL_FLIP_HORIZONTAL;
        // v grows downwards in the picture while y grows upwards on the board.
        if ((p[3].y - p[0].y) * (q.uv[3].y - q.uv[0].y) > 0) flip |= SDL_FLIP_VERTICAL;
        out.flip = static_cast<SDL_RendererFlip>(flip);
    }
    return true;
}

void drawPlain(SDL_Renderer* r, const std::vector<PlainSprite>& sprites, const engine::Color4B& clear) {
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    for (const PlainSprite& s : sprites) {
        if (!s.texture) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, s.color.r, s.color.g, s.color.b, s.color.a);
            SDL_RenderFillRectF(r, &s.dst);
            continue;
        }
        // SDL keeps the blend mode and both modulations on the texture, so they are set for each
        // sprite. Otherwise a sprite would take on the tint of the previous one that shares its
        // texture.
        SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(s.texture, s.color.r, s.color.g, s.color.b);
        SDL_SetTextureAlphaMod(s.texture, s.color.a);
        if (s.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, s.texture, &s.src, &s.dst);
        else
            SDL_RenderCopyExF(r, s.texture, &s.src, &s.dst, 0.0, nullptr, s.flip);
    }
    SDL_RenderPresent(r);
}

size_t differingPixels(const engine::Image& a, const engine::Image& b) {
    // Pictures of different sizes cannot be compared pixel by pixel, so all pixels of the first
    // count as differing.
    if (a.rgba.size() != b.rgba.size()) return a.rgba.size() / 4;
    size_t n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        // The largest difference among the four channels decides, and up to 8 is tolerated: 100
        // against 108 passes, 100 against 109 counts.
        n += d > 8 ? 1 : 0;
    }
    return n;
}

// Brings a heavy level to its busiest frame, records that frame's quads once and turns them into
// plain sprites. The same frame is then timed through the engine and through plain SDL calls,
// beside the two floor pictures.
void BM_GameFrameDraw(benchmark::State& state) {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    TestApp app(options);
    HeavyLevel level(app);
    if (!level.ok()) {
        state.SkipWithError(level.why());
        return;
    }
    engine::Stage& stage = app.stage();
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(stage.getRenderer());
    if (!sdl) {
        state.SkipWithError("no software surface renderer");
        return;
    }
    // The frame in the middle of the chains: every blast showing.
    level.placeEnemies();
    level.layAndTrigger();
    // The frame limit ends the loop even when the blasts never all show at once.
    for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.blastsShowing() < HeavyLevel::kBombs; ++f)
        app.step();
    app.step(3);

    // The recorder stands in for a single draw and is taken out again at once. It lives only in
    // this function, and copying the quads would otherwise be timed as part of the engine's
    // drawing.
    QuadRecorder recorder(*sdl);
    stage.setRenderer(&recorder);
    stage.draw();
    stage.setRenderer(sdl);
    const int outW = 800, outH = 480;
    const engine::Size design = sdl->getDesignSize();
    std::vector<PlainSprite> sprites;
    int notPlain = 0, mirrored = 0;
    for (const engine::DrawQuad& q : recorder.quads) {
        PlainSprite s;
        if (!toPlain(*sdl, q, design.height, outW / design.width, outH / design.height, s)) {
            // Quads that plain copies cannot draw are left out and counted. When not_plain is
            // above 0, the plain SDL time covers less work than the engine's.
            ++notPlain;
            continue;
        }
        mirrored += s.flip != SDL_FLIP_NONE ? 1 : 0;
        sprites.push_back(s);
    }
    SDL_Renderer* target = sdl->getSdlRenderer();
    FullScreenFloor floor;
    if (!floor.make(app, target)) {
        state.SkipWithError("no full-screen picture for the floor");
        return;
    }
    // Whole frames: the renderer would otherwise compose again only what changed since the last one.
    auto drawWhole = [&] {
        sdl->invalidate();
        stage.draw();
    };

    engine::Image viaEngine, viaSdl;
    drawWhole();
    // Each picture is read right after its own drawing, because the next one draws over the same
    // target.
    sdl->readPixels(viaEngine);
    drawPlain(target, sprites, recorder.clear);
    sdl->readPixels(viaSdl);
    // When the variable is set, its value is the path where the engine's frame is saved as a PNG.
    if (const char* path = std::getenv("TORVEK_BENCH_SCREENSHOT")) viaEngine.savePng(path);

    std::vector<double> engineTimes, floorTimes, copyTimes, sdlTimes;
    for (auto _ : state) {
        // The four ways take turns within each round, so a slow spell of the machine tends to
        // touch them all rather than spoil one side of the ratios.
        for (int round = 0; round < kRounds; ++round) {
            Clock::time_point t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) drawWhole();
            const double e = secondsSince(t0) / kDrawsPerRound;
            t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) floor.draw();
            const double f = secondsSince(t0) / kDrawsPerRound;
            t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) floor.drawUnblended();
            copyTimes.push_back(secondsSince(t0) / kDrawsPerRound);
            t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) drawPlain(target, sprites, recorder.clear);
            const double p = secondsSince(t0) / kDrawsPerRound;
            engineTimes.push_back(e);
            floorTimes.push_back(f);
            sdlTimes.push_back(p);
            state.SetIterationTime(e);
        }
    }
    const double engineMedian = torvek::bench::median(engineTimes);
    const double floorMedian = torvek::bench::median(floorTimes);
    const double sdlMedian = torvek::bench::median(sdlTimes);
    state.counters["engine_us"] = engineMedian * 1e6;
    state.counters["floor_us"] = floorMedian * 1e6;
    // The ratio is 0 when the floor has no measurable time, which avoids a division by zero.
    // Medians of 1800 and 900 microseconds give 2, within the budget of 3.
    state.counters["ratio"] = floorMedian > 0 ? engineMedian / floorMedian : 0;
    state.counters["budget_ratio"] = kFloorRatioBudget;
    const double copyMedian = torvek::bench::median(copyTimes);
    state.counters["unblended_floor_us"] = copyMedian * 1e6;
    state.counters["vs_unblended_floor"] = copyMedian > 0 ? engineMedian / copyMedian : 0;
    state.counters["plain_sdl_us"] = sdlMedian * 1e6;
    state.counters["vs_plain_sdl"] = sdlMedian > 0 ? engineMedian / sdlMedian : 0;
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["mirrored"] = mirrored;
    state.counters["not_plain"] = notPlain;
    // Compared after the timed rounds, from the two pictures read before them. Sprites left out as
    // not plain can show up here as differing pixels.
    state.counters["pixels_differing"] = static_cast<double>(differingPixels(viaEngine, viaSdl));
}
// One iteration is enough because the rounds inside it do the repeating; further iterations would
// add their samples to the same lists.
BENCHMARK(BM_GameFrameDraw)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
