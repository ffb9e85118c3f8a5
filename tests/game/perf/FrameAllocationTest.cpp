#include <gtest/gtest.h>

#include <algorithm>

#include "../enemies/AllocationCounter.h"
#include "HeavyLevel.h"
#include "game/GameScene.h"

using torvek::test::HeavyLevel;

namespace {

struct CycleResult {
    size_t allocations = 0;
    int mostBlasts = 0;
    int inRangeAtStart = 0;
};

// One cycle of the heavy level; only the game's own work is counted (laying, the trigger and the frames).
CycleResult runCycle(torvek::test::TestApp& app, HeavyLevel& level) {
    CycleResult r;
    level.placeEnemies();
    r.inRangeAtStart = level.enemiesInChaseRange();
    app.audio().clearCalls();
    AllocationCounter counter;
    level.layAndTrigger();
    for (int f = 0; f < HeavyLevel::kMaxCycleFrames && level.bombsBusy(); ++f) {
        app.step();
        r.mostBlasts = std::max(r.mostBlasts, level.blastsShowing());
    }
    r.allocations = counter.count();
    return r;
}

}  // namespace

// Once a level runs its frames allocate nothing, also under the heaviest load: every enemy of level 100 and
// of the time-out searching at its limit, ten long blasts showing, bombs laid through the bomb button.
TEST(FrameAllocation, HeavyLevelFramesAllocateNothingOnceWarm) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "operator new is replaced elsewhere in this program";
    torvek::test::TestApp app;
    HeavyLevel level(app);
    ASSERT_TRUE(level.ok()) << level.why();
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
    GameScene* scene = level.scene();
    EXPECT_FALSE(scene->level.isPauseGame) << "the player died";
    EXPECT_EQ(static_cast<int>(scene->level.enemies.size()), level.expectedEnemies())
        << "a blast reached an enemy";
}
