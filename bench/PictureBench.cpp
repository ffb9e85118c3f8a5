// What the game thread pays in the frame in which the largest promotional picture the downloader accepts
// (2048 x 2048) arrives: its answer makes the picture's texture and sprite (DownloadLinkImageGame's
// onImageDownLoaded), drawn by SDL's software renderer. The decoding, and the scaling down to what the pause
// menu shows, are the downloading thread's and are left out. `side:0` is the picture as decoded, `side:N`
// scaled down to N on its longer side as the game's request asks.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchStats.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "game/TorvekApp.h"
#include "services/DownloadLinkImageGame.h"
#include "support/TestApp.h"
#include "ui/AppServices.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;

engine::Image largestPicture() {
    engine::Image picture;
    picture.width = picture.height = 2048;
    picture.rgba.resize(size_t{2048} * 2048 * 4);
    for (size_t i = 0; i < picture.rgba.size(); ++i)
        picture.rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i / 4) % 2048 / 8 + i % 4 * 40);
    return picture;
}

void BM_PromotionalPictureArrival(benchmark::State& state) {
    torvek::test::TestAppOptions options;
    options.drawing = true;  // real textures
    torvek::test::TestApp app(options);
    app.launch();
    DownloadLinkImageGame* downloads = &app.app()->services().remoteCheck();
    const engine::Image decoded = largestPicture();
    std::vector<double> seconds;
    for (auto _ : state) {
        engine::HttpResponse answer;
        answer.succeeded = true;
        answer.image = decoded;
        answer.image.shrinkToFit(static_cast<int>(state.range(0)));
        downloads->imageGame = nullptr;
        const Clock::time_point start = Clock::now();
        downloads->onImageDownLoaded(&app.engine().http(), answer);
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        seconds.push_back(took);
        if (!downloads->getImageGame()) {
            state.SkipWithError("the picture was not taken");
            return;
        }
    }
    state.counters["median_ms"] = torvek::bench::median(seconds) * 1000;
    state.counters["max_ms"] = torvek::bench::quantile(seconds, 1.0) * 1000;
}

BENCHMARK(BM_PromotionalPictureArrival)
    ->ArgName("side")
    ->Arg(0)
    ->Arg(DownloadLinkImageGame::kPictureMaxSide)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
