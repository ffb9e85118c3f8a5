/*
 * Feeds the frame clock made-up times in seconds and counts the frames it grants, so the results
 * do not depend on the speed of the machine. Taking a frame moves the clock's state on, so the
 * order of the calls matters in each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/FrameClock.h"

namespace {

constexpr double kInterval = 1.0 / 60.0;

// Frames taken at each of the given moments (seconds), as a host's loop takes them: all that are due.
std::vector<int> framesAt(FrameClock& clock, const std::vector<double>& moments) {
    std::vector<int> taken;
    for (double t : moments) {
        // Each granted frame uses up time owed, and the loop ends when none is due.
        int n = 0;
        while (clock.takeFrame(t)) ++n;
        taken.push_back(n);
    }
    return taken;
}

}  // namespace

TEST(FrameClockTest, DisplayFramesAtTheGamesRateStepOneFrameEachDespiteJitter) {
    FrameClock clock(kInterval);
    // The gaps alternate between about 20.7 and 12.7 ms, the shorter just above the 12.5 ms after
    // which a frame may be taken.
    std::vector<double> moments;
    // A display at 60 Hz whose frames come up to 2 ms early or late, alternately.
    for (int i = 0; i < 120; ++i) moments.push_back(i * kInterval + (i % 2 ? 0.002 : -0.002) + 1.0);
    const std::vector<int> taken = framesAt(clock, moments);
    EXPECT_EQ(taken, std::vector<int>(120, 1));
}

TEST(FrameClockTest, FasterDisplaysSkipFramesAndStallsAreMadeUpWithinTheirLimit) {
    struct Case {
        const char* what;
        std::vector<double> moments;
        std::vector<int> expected;
    };
    const double i = kInterval;
    // At 120 Hz a moment comes 8.3 ms after the last frame, too soon for another. The 100 ms stall
    // is six intervals of 16.7 ms, hence 6 frames; the one-second stall yields a single frame and
    // leaves no debt for the next moment.
    const std::vector<Case> cases = {
        {"a 120 Hz display steps every other frame", {0, i / 2, i, 1.5 * i, 2 * i}, {1, 0, 1, 0, 1}},
        {"a 100 ms stall is made up at the next frame", {0, i, i + 0.1}, {1, 1, 6}},
        {"a stall past the limit gives its time up", {0, i, i + 1.0, i + 1.0 + i}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        FrameClock clock(kInterval);
        EXPECT_EQ(framesAt(clock, c.moments), c.expected) << c.what;
    }
}

TEST(FrameClockTest, RestartPlaysNoneOfTheTimeAwayAndBoundsTheFramesAtOnce) {
    FrameClock clock(kInterval);
    framesAt(clock, {0, kInterval});
    // After this the first moment asked about is due at once, and the second 0.2 gives 0: the time
    // since the last frame is not owed.
    clock.restart();
    EXPECT_EQ(clock.secondsToNext(0.2), 0);
    EXPECT_EQ(framesAt(clock, {0.2, 0.2}), (std::vector<int>{1, 0}));
    EXPECT_NEAR(clock.secondsToNext(0.2), kInterval * (1 - FrameClock::kEarlyShare), 1e-9);

    // Stays a microsecond inside the limit, where lost time is still made up.
    FrameClock behind(kInterval);
    const std::vector<int> most = framesAt(behind, {0, FrameClock::kMaxBehindSeconds - 1e-6});
    EXPECT_LE(most[1], behind.mostFramesAtOnce());
}

TEST(FrameClockTest, AHostSleepsUntilTheFrameIsDueAndNeverForNothing) {
    FrameClock clock(kInterval);
    ASSERT_TRUE(clock.takeFrame(10.0));
    // The extra nanosecond keeps floating-point rounding from placing this just before the due
    // time.
    const double due = 10.0 + kInterval * (1 - FrameClock::kEarlyShare) + 1e-9;
    EXPECT_EQ(clock.millisecondsToNext(10.0), 13) << "12.5 ms rounded up";
    EXPECT_EQ(clock.millisecondsToNext(due - 0.0001), 1) << "a sliver left still sleeps";
    EXPECT_FALSE(clock.takeFrame(due - 0.0001));
    EXPECT_EQ(clock.millisecondsToNext(due), 0);
    EXPECT_TRUE(clock.takeFrame(due));
}
