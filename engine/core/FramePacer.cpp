/*
 * Keeps the time the next frame is due and turns it into a wait.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kShortestInterval = 0.001;

}  // namespace

FramePacer::FramePacer(double interval, double maxBehind)
    : interval_(std::max(interval, kShortestInterval)), maxBehind_(maxBehind) {}

int FramePacer::millisecondsToWait(double now) {
    if (stale_ || now - next_ > maxBehind_) next_ = now;
    stale_ = false;
    if (now >= next_) return 0;
    // Rounding down would wake the host early: 4.2 ms left gives 5, not 4.
    return static_cast<int>(std::ceil((next_ - now) * 1000.0));
}

}  // namespace engine
