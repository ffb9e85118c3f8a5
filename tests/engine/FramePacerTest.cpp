#include <gtest/gtest.h>

#include "engine/core/FramePacer.h"

using engine::FramePacer;

namespace {

constexpr double kInterval = 1.0 / 60.0;

TEST(FramePacerTest, WaitsUntilEachFrameIsDueAndNeverForNothing) {
    FramePacer pacer(kInterval, 0.25);
    EXPECT_EQ(pacer.millisecondsToWait(10.0), 0) << "the first frame is due at once";
    pacer.frameStepped();
    EXPECT_EQ(pacer.millisecondsToWait(10.0), 17) << "16.7 ms rounded up";
    EXPECT_EQ(pacer.millisecondsToWait(10.0 + kInterval - 0.0001), 1) << "a sliver left still sleeps";
    EXPECT_EQ(pacer.millisecondsToWait(10.0 + kInterval), 0);
    // Frames keep their own times: waking late does not push the next one back.
    pacer.frameStepped();
    EXPECT_EQ(pacer.millisecondsToWait(10.0 + kInterval + 0.010), 7);
}

TEST(FramePacerTest, CatchesUpAShortStallAndStartsOverAfterALongOneOrTheBackground) {
    FramePacer pacer(kInterval, 0.25);
    pacer.millisecondsToWait(0.0);
    pacer.frameStepped();
    // 0.09 s late: the six frames missed come one after the other.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pacer.millisecondsToWait(0.105), 0) << k;
        pacer.frameStepped();
    }
    EXPECT_GT(pacer.millisecondsToWait(0.105), 0);
    // A second late: no burst of frames, the clock starts over.
    EXPECT_EQ(pacer.millisecondsToWait(2.0), 0);
    pacer.frameStepped();
    EXPECT_EQ(pacer.millisecondsToWait(2.0), 17);
    pacer.restart();
    EXPECT_EQ(pacer.millisecondsToWait(2.0), 0);
}

}  // namespace
