#include <gtest/gtest.h>

#include <algorithm>

#include "../enemies/AllocationCounter.h"
#include "BusyPlay.h"
#include "HeavyLevel.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "game/GameStateDigest.h"
#include "support/TempDir.h"

using torvek::test::BusyPlay;
using torvek::test::HeavyLevel;

namespace {

// Frames drawn for real, into SDL's software renderer, as on a machine without a graphics card.
torvek::test::TestAppOptions drawn() {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    return options;
}

struct CycleResult {
    size_t allocations = 0;
    int mostBlasts = 0;
    int inRangeAtStart = 0;
};

// One cycle of the heavy level; the game's own work is counted (laying, the trigger and the frames).
CycleResult runCycle(torvek::test::TestApp& app, HeavyLevel& level) {
    CycleResult r;
    level.placeEnemies();
    r.inRangeAtStart = level.enemiesInChaseRange();
    app.audio().clearCalls();
    AllocationCounter counter;
    level.layAndTrigger();
    for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.bombsBusy(); ++f) {
        // Input the game does not act on here, for the recording to take: a touch on the open board and the
        // detonator key without the remote power-up.
        if (f % 10 == 0) {
            app.tap(engine::Vec2(400, 300));
            app.key(engine::KeyCode::X);
        }
        app.step();
        r.mostBlasts = std::max(r.mostBlasts, level.blastsShowing());
    }
    r.allocations = counter.count();
    return r;
}

}  // namespace

// Once a level runs, its drawn frames allocate nothing (counted at malloc, every thread, SDL included), also
// under the heaviest load: every enemy of level 100 and of the time-out searching at its limit, ten long
// blasts showing, bombs laid through the bomb button; and with the run being recorded, as every game is (its
// touches and keys, and its digest every second).
TEST(FrameAllocation, HeavyLevelFramesAllocateNothingOnceWarm) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "allocations cannot be counted in this build";
    torvek::test::TestApp app(drawn());
    HeavyLevel level(app);
    ASSERT_TRUE(level.ok()) << level.why();
    torvek::test::TempDir dir;
    std::string error;
    auto recorder = engine::ReplayRecorder::start(app.engine(), dir.path("heavy.replay"), {},
                                                  GameStateDigest::of(*app.app()), error);
    ASSERT_TRUE(recorder) << error;
    const uint64_t firstFrame = app.stage().getFrameCount();
    // The first cycles let the blast pool grow to what ten blasts of length 15 need.
    for (int warm = 0; warm < 2; ++warm) runCycle(app, level);

    size_t allocations = 0;
    for (int c = 0; c < 3; ++c) {
        const CycleResult r = runCycle(app, level);
        allocations += r.allocations;
        EXPECT_EQ(r.mostBlasts, HeavyLevel::kBombs) << "cycle " << c;
        EXPECT_EQ(r.inRangeAtStart, level.chasingEnemies()) << "cycle " << c;
    }
    EXPECT_EQ(allocations, 0u);
    recorder->finish();
    engine::ReplayFile recorded;
    ASSERT_TRUE(
        engine::ReplayFile::parse(torvek::test::TempDir::read(dir.path("heavy.replay")), recorded, error))
        << error;
    EXPECT_GE(recorded.events.size(), 40u) << "the touches and keys were recorded";
    const uint64_t last = app.stage().getFrameCount();
    EXPECT_EQ(recorded.checks.size(), last / 60 - firstFrame / 60 + (last % 60 ? 1 : 0))
        << "a digest every second and at the end";
    GameScene* scene = level.scene();
    EXPECT_FALSE(scene->level.isPauseGame) << "the player died";
    EXPECT_EQ(static_cast<int>(scene->level.enemies.size()), level.expectedEnemies())
        << "a blast reached an enemy";
}

// Walking, a blast bursting a brick and killing an enemy, the countdown and the pause popup's frames, all
// drawn: nothing is allocated once the first round has run. Building and taking down the popup may.
TEST(FrameAllocation, BusyDrawnPlayAllocatesNothingOnceWarm) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "allocations cannot be counted in this build";
    torvek::test::TestApp app(drawn());
    BusyPlay play(app);
    ASSERT_TRUE(play.ok()) << play.why();
    // Recorded, as every game is.
    torvek::test::TempDir dir;
    std::string error;
    auto recorder = engine::ReplayRecorder::start(app.engine(), dir.path("busy.replay"), {},
                                                  GameStateDigest::of(*app.app()), error);
    ASSERT_TRUE(recorder) << error;
    ASSERT_TRUE(play.round()) << play.why();

    size_t allocations = 0;
    int rounds = 0;
    std::unique_ptr<AllocationCounter> counter;
    auto observe = [&](BusyPlay::Phase phase, bool before) {
        if (phase != BusyPlay::Phase::Running) return;
        if (before) {
            counter = std::make_unique<AllocationCounter>();
        } else {
            allocations += counter->count();
            counter.reset();
        }
    };
    for (; rounds < 3 && play.roundsLeft() > 0; ++rounds) {
        ASSERT_TRUE(play.round(observe)) << play.why() << " (round " << rounds << ")";
        EXPECT_GE(play.ticks, 4) << "the countdown stood still";
    }
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(allocations, 0u);
}
