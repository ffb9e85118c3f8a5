// Every screen of the game drawn whole through the engine into SDL's software renderer (800 x 480), each
// against the floor timed in turn with it in the same run: one opaque full-screen picture copied one to one
// and presented. The heap allocations of the drawn frames are counted too.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "FullScreenFloor.h"
#include "enemies/AllocationCounter.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "perf/HeavyLevel.h"
#include "platform/host/HostBridgePeer.h"
#include "platform/host/HostDialogs.h"
#include "ui/MenuScene.h"
#include "ui/PopupScene.h"

namespace {

using torvek::bench::Clock;
using torvek::bench::secondsSince;
using torvek::test::TestApp;

// Only reported, as budget_ratio beside the measured ratio: a screen over it still ends its
// benchmark normally.
constexpr double kFloorRatioBudget = 2;
// Each round adds one sample to either list, so a screen is timed over 31 x 5 = 155 engine draws
// and as many floor draws.
constexpr int kRounds = 31;
constexpr int kDrawsPerRound = 5;
// A popup's opening zoom is over after this long.
constexpr float kPopupOpens = 0.7f;

// Points of the menu's buttons (design points, origin bottom left).
const engine::Vec2 kNewGame(400, 200);
const engine::Vec2 kHighScoreCorner(45, 440);
const engine::Vec2 kOfferVideoButton(400, 225);

// The app booted with drawing, the desktop's own answers on the bridge (its panels show in the window).
struct Rig {
    // The bridge gets a plain pointer; the peer stays owned by this rig.
    Rig() : app(options()) {
        peer = std::make_unique<HostBridgePeer>(app.engine().bridge());
        app.engine().bridge().setPeer(peer.get());
    }
    // Members die in reverse order, the peer before the app. Handing the bridge back the app's own
    // peer first keeps it from pointing at a destroyed one while the app tears down.
    ~Rig() { app.engine().bridge().setPeer(&app.bridgePeer()); }
    // Static because it runs in the initialiser of app, before any member exists.
    static torvek::test::TestAppOptions options() {
        torvek::test::TestAppOptions o;
        o.drawing = true;
        return o;
    }
    // Level 1 as a new game starts it, stepped past its first second.
    GameScene* playLevel() {
        // The launch comes first because the level's scene is built from the running app's
        // services. Callers test the result for null before they use the level.
        app.launch();
        app.runScene(GameScene::createScene(app.app()->services()).get());
        app.stepSeconds(1.0f);
        return app.level();
    }
    void settings(const char* key, int value) { app.engine().settings().setIntegerForKey(key, value); }

    // Declared first so that it is destroyed last: the members below are built on it or used with
    // it.
    TestApp app;
    std::unique_ptr<HostBridgePeer> peer;
    std::unique_ptr<HostDialogs> dialogs;
    std::unique_ptr<torvek::test::HeavyLevel> heavy;
};

struct Screen {
    const char* name;
    // Brings the rig to the screen; false when it could not.
    std::function<bool(Rig&)> open;
};

// The lives are set to 0 before the death is handled, so that this death finds none left. The
// intermission starts from here too.
bool openOffer(Rig& rig) {
    GameScene* scene = rig.playLevel();
    if (!scene) return false;
    scene->progress.countLife = 0;
    scene->handlePlayerDie();
    rig.app.stepSeconds(1.5f);
    return true;
}

bool openCard(Rig& rig, int kind) {
    // Passed as a factory because the card needs the services of the app that this very call
    // launches.
    rig.app.launch([kind](TorvekApp& app) { return PopupScene::scene(kind, app.services()); });
    rig.app.stepSeconds(1.0f);
    return true;
}

const std::vector<Screen>& screens() {
    // Built on the first call and kept until the program ends, so the references the registered
    // benchmarks hold to its elements stay valid.
    static const std::vector<Screen> all = {
        {"menu",
         [](Rig& r) {
             r.app.launch();
             r.app.stepSeconds(1.0f);
             return true;
         }},
        {"heaviest_level",
         [](Rig& r) {
             // Kept in the rig, not in a local, so that the level outlives this function and is
             // still there while the frames are timed.
             r.heavy = std::make_unique<torvek::test::HeavyLevel>(r.app);
             if (!r.heavy->ok()) return false;
             r.heavy->placeEnemies();
             r.heavy->layAndTrigger();
             // Steps until as many blasts show as there are bombs; the frame limit ends the loop
             // if that moment never comes.
             for (int f = 0; f < torvek::test::HeavyLevel::kMaxCycleFrames &&
                             r.heavy->blastsShowing() < torvek::test::HeavyLevel::kBombs;
                  ++f)
                 r.app.step();
             r.app.step(3);
             return true;
         }},
        {"level_1_in_play", [](Rig& r) { return r.playLevel() != nullptr; }},
        {"pause_popup",
         [](Rig& r) {
             if (!r.playLevel()) return false;
             r.app.key(engine::KeyCode::Back);
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"exit_question",
         [](Rig& r) {
             r.app.launch();
             r.app.step();
             r.app.key(engine::KeyCode::Back);
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"new_game_question",
         [](Rig& r) {
             // Written before the launch, so the saved game at level 3 is already in the settings
             // when the menu comes up.
             r.settings("is_save_game", 1);
             r.settings("game_level", 3);
             r.app.launch();
             r.app.step();
             r.app.tap(kNewGame);
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"out_of_lives_offer", openOffer},
        {"intermission",
         [](Rig& r) {
             if (!openOffer(r)) return false;
             r.app.tap(kOfferVideoButton);
             r.app.stepSeconds(1.2f);
             return true;
         }},
        {"stage_card", [](Rig& r) { return openCard(r, popupNextLevel); }},
        {"game_over_card", [](Rig& r) { return openCard(r, popupGameOver); }},
        {"win_card", [](Rig& r) { return openCard(r, popupWinGame); }},
        {"leaderboard_panel",
         [](Rig& r) {
             r.app.launch();
             r.app.step();
             r.app.tap(kHighScoreCorner);
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"rating_panel",
         [](Rig& r) {
             r.app.launch();
             r.app.step();
             // The rig owns the dialogs, so they last through the timing and not just until this
             // function returns.
             r.dialogs = HostDialogs::inGameWindow();
             r.dialogs->askRateGame([](HostDialogs::RateChoice) {}, true);
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"update_screen",
         [](Rig& r) {
             r.app.launch();
             r.app.runScene(MenuScene::sceneUpdateGame(r.app.app()->services()).get());
             r.app.stepSeconds(kPopupOpens);
             return true;
         }},
        {"notice_over_play",
         [](Rig& r) {
             if (!r.playLevel()) return false;
             r.app.stage().notices().post("Nothing can be saved: the data folder cannot be written");
             r.app.stepSeconds(0.5f);
             return true;
         }},
    };
    return all;
}

void BM_ScreenFrameDraw(benchmark::State& state, const Screen& screen) {
    Rig rig;
    if (!screen.open(rig)) {
        state.SkipWithError("the screen could not be opened");
        return;
    }
    engine::Stage& stage = rig.app.stage();
    // The floor needs the raw SDL renderer, so that both sides of the ratio draw through the same
    // one; the cast gives null for another kind of renderer.
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(stage.getRenderer());
    FullScreenFloor floor;
    if (!sdl || !floor.make(rig.app, sdl->getSdlRenderer())) {
        state.SkipWithError("no software surface renderer or no picture for the floor");
        return;
    }
    // Whole frames: what the screen costs when it is drawn, not what an unchanged frame saves.
    auto drawWhole = [&] {
        sdl->invalidate();
        stage.draw();
    };
    // Two untimed, uncounted draws, so that work done only when a screen is first drawn stays out
    // of the figures.
    drawWhole();
    drawWhole();
    size_t allocations = 0;
    int counted = 0;
    // Counted in a pass of its own, apart from the timed rounds. Where counting does not work,
    // counted stays 0 and the counter is left out below instead of showing a false 0.
    if (AllocationCounter::works()) {
        AllocationCounter counter;
        for (int k = 0; k < kDrawsPerRound; ++k) drawWhole();
        allocations = counter.count();
        counted = kDrawsPerRound;
    }
    std::vector<double> engineTimes, floorTimes;
    for (auto _ : state) {
        // Engine and floor alternate within a round, so a slow spell of the machine tends to hit
        // both and not just one side of the ratio.
        for (int round = 0; round < kRounds; ++round) {
            Clock::time_point t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) drawWhole();
            // Taken before t0 is reused for the floor. Five draws in 10 ms give 2 ms a frame.
            const double e = secondsSince(t0) / kDrawsPerRound;
            t0 = Clock::now();
            for (int k = 0; k < kDrawsPerRound; ++k) floor.draw();
            floorTimes.push_back(secondsSince(t0) / kDrawsPerRound);
            engineTimes.push_back(e);
            // Called once a round inside the single iteration, and the library adds the values up:
            // its own time is the sum of 31 per-frame means. The cost of one frame is engine_us.
            state.SetIterationTime(e);
        }
    }
    // Medians, so that a few disturbed rounds hardly move the result.
    const double engineMedian = torvek::bench::median(engineTimes);
    const double floorMedian = torvek::bench::median(floorTimes);
    state.counters["engine_us"] = engineMedian * 1e6;
    state.counters["floor_us"] = floorMedian * 1e6;
    // An engine median of 3000 us over a floor of 1500 us gives 2, exactly the budget; a floor of
    // 0 gives 0 instead of a division by zero.
    state.counters["ratio"] = floorMedian > 0 ? engineMedian / floorMedian : 0;
    state.counters["budget_ratio"] = kFloorRatioBudget;
    // The cast keeps the fraction: 7 allocations over 5 frames are 1.4, not 1.
    if (counted > 0) state.counters["allocs_per_frame"] = static_cast<double>(allocations) / counted;
}

// Its initialiser runs during static initialisation, which registers one benchmark per screen,
// such as BM_ScreenFrameDraw/menu, before main starts.
const bool kRegistered = [] {
    for (const Screen& screen : screens()) {
        benchmark::RegisterBenchmark(
            (std::string("BM_ScreenFrameDraw/") + screen.name).c_str(),
            [&screen](benchmark::State& state) { BM_ScreenFrameDraw(state, screen); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
