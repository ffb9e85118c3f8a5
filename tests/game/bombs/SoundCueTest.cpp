/*
 * Checks the marks that stand in for sounds on screen: over a bomb about to burst, over the door
 * when enemies come out, and for a countdown running low. The parameterised tests run with the
 * setting on and off, and expect no mark object at all when it is off. Separate tests compare the
 * allocations of a bomb with and without marks, and check how the stored setting is read.
 */
#include <cstdlib>
#include <string>

#include "../enemies/AllocationCounter.h"
#include "BombSceneFixture.h"
#include "engine/storage/Settings.h"
#include "ui/SoundCues.h"

namespace {

torvek::test::TestAppOptions drawingOptions() {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    return options;
}

// An unset or empty variable falls back to the test's own data directory.
std::string screenshotPath(const std::string& dataDir, const char* name) {
    const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : dataDir.c_str()) + "/" + name;
}

// A level started with the sound cues stored on or off.
class SoundCueTest : public BombSceneTest, public ::testing::WithParamInterface<bool> {
  protected:
    SoundCueTest() : BombSceneTest(drawingOptions()) {}

    void SetUp() override {
        // Stored before the base SetUp starts the level, because the marks are made with the
        // level; a later change would not give it any.
        testApp.engine().settings().setIntegerForKey("sound_cues", GetParam() ? 1 : 0);
        BombSceneTest::SetUp();
    }

    bool cuesOn() const { return GetParam(); }
    // The run without cues takes no picture, so it cannot overwrite the other's under the same
    // name. A failed ASSERT here leaves this helper, not the calling test.
    void shot(const char* name) {
        if (cuesOn()) {
            ASSERT_TRUE(testApp.screenshot(screenshotPath(testApp.dataDir(), name)));
        }
    }
};

// A missing mark counts as not shown, so one expectation serves both settings.
bool shown(engine::Node* mark) {
    return mark && mark->isVisible();
}

}  // namespace

TEST_P(SoundCueTest, ABombShowsItsMarkOnlyInTheFuseLastMoment) {
    Bomb* bomb = layAt(5, 5);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(1, 11));
    ASSERT_EQ(bomb->getSoundCueMark() != nullptr, cuesOn());

    // The checks fall at 2.6, 2.8 and 3.3 seconds after laying: before the mark, during it, and
    // after the burst.
    run(2.6f);
    EXPECT_FALSE(shown(bomb->getSoundCueMark())) << "not before the last half second";
    run(0.2f);
    EXPECT_EQ(shown(bomb->getSoundCueMark()), cuesOn());
    shot("cue-bomb.png");
    run(0.5f);  // the blast is on
    EXPECT_FALSE(shown(bomb->getSoundCueMark())) << "gone once the bomb bursts";

    // A bomb used again starts its fuse with the mark hidden.
    run(1.0f);
    Bomb* again = layAt(5, 5);
    ASSERT_NE(again, nullptr);
    frame();
    EXPECT_FALSE(shown(again->getSoundCueMark()));
}

namespace {

// The allocations of the first bomb's fuse and blast in a level started with the cues on or off.
size_t firstBombAllocations(bool cues) {
    torvek::test::TestApp app;
    app.engine().settings().setIntegerForKey("sound_cues", cues ? 1 : 0);
    app.launch(TorvekApp::levelFirstScene());
    app.step();
    GameScene* scene = app.level();
    if (!scene) return 0;
    torvek::test::clearBoard(*scene);
    const engine::Vec2 away = scene->level.gameUtility->getCellCentre(1, 11);
    const engine::Vec2 cell = scene->level.gameUtility->getCellCentre(5, 5);
    // Counting starts once the level, its marks and both positions exist, so what is compared is
    // play alone. The counter is also destroyed before the app, which keeps the shutdown out of
    // it.
    AllocationCounter counter;
    scene->level.player->setPosition(cell);
    scene->putBombCommand();
    scene->level.player->setPosition(away);
    app.stepSeconds(4.5f);
    return counter.count();
}

}  // namespace

// The marks are made with the level: showing and hiding them costs a running frame nothing more.
TEST(SoundCueCost, ABombsMarkAllocatesNothingInPlay) {
    // Without counting, both results would be 0 and their equality would prove nothing.
    if (!AllocationCounter::works()) GTEST_SKIP() << "allocations are not counted in this build";
    const size_t off = firstBombAllocations(false);
    const size_t on = firstBombAllocations(true);
    EXPECT_EQ(on, off);
}

TEST_P(SoundCueTest, AWaveOutOfTheDoorShowsItsMarkThere) {
    scene->progress.isNonExploding = true;
    scene->progress.isControlBomb = true;
    // From column 3 a length of 2 reaches the door in column 5, which lets three enemies out.
    scene->progress.bombExplodingLength = 2;
    openDoorAt(5, 1);
    Bomb* bomb = layAt(3, 1);
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(centre(1, 11));
    const int before = enemiesOnBoard();
    ASSERT_EQ(scene->soundCues != nullptr, cuesOn());

    scene->explodingCommand(bomb);
    run(0.55f);
    ASSERT_EQ(enemiesOnBoard(), before + 3);
    engine::Node* mark = cuesOn() ? scene->soundCues->getDoorMark() : nullptr;
    EXPECT_EQ(shown(mark), cuesOn());
    if (mark) {
        EXPECT_EQ(mark->getPositionX(), centre(5, 1).x);
        EXPECT_GT(mark->getPositionY(), centre(5, 1).y) << "over the door";
    }
    shot("cue-door.png");
    run(SoundCues::kDoorMarkTime + 0.1f);
    EXPECT_FALSE(shown(mark)) << "a short mark";
}

TEST_P(SoundCueTest, TheCountdownShowsItsMarkWhileItRunsLow) {
    engine::Node* mark = cuesOn() ? scene->soundCues->getLowTimeMark() : nullptr;
    EXPECT_FALSE(shown(mark));
    // One second above the limit: 1.05 seconds let a single tick through, with a little to spare
    // for frame rounding. The mark must then show at the limit itself, not one second below it.
    scene->timeGame = SoundCues::kLowTimeSeconds + 1;
    run(1.05f);
    EXPECT_EQ(scene->timeGame, SoundCues::kLowTimeSeconds);
    EXPECT_EQ(shown(mark), cuesOn());
    shot("cue-time.png");
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, SoundCueTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

TEST(SoundCueSetting, AStoredValueOtherThanZeroOrOneIsOffAndStoredSo) {
    torvek::test::TestApp app;
    engine::Settings& store = app.engine().settings();
    EXPECT_FALSE(SoundCues::enabled()) << "off when never chosen";
    struct Case {
        int stored;
        bool on;
        int after;
    };
    for (const Case c : {Case{0, false, 0}, Case{1, true, 1}, Case{2, false, 0}, Case{-1, false, 0}}) {
        store.setIntegerForKey("sound_cues", c.stored);
        // enabled() has to run before the value is read back, since it is the call that replaces 2
        // or -1 with 0. The fallback of 99 would show up if the key had been removed instead.
        EXPECT_EQ(SoundCues::enabled(), c.on) << c.stored;
        EXPECT_EQ(store.getIntegerForKey("sound_cues", 99), c.after) << c.stored;
    }
    SoundCues::setEnabled(true);
    EXPECT_EQ(store.getIntegerForKey("sound_cues"), 1);
}
