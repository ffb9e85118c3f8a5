/*
 * Holds the due time of the next frame, which takeFrame moves on and the waiting times are read
 * from.
 */
#include "FrameClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShortestInterval = 0.001;

}  // namespace

FrameClock::FrameClock(double intervalSeconds) : interval_(std::max(intervalSeconds, kShortestInterval)) {}

bool FrameClock::takeFrame(double now) {
    if (stale_ || now - next_ > kMaxBehindSeconds) next_ = now;
    stale_ = false;
    if (now < next_ - interval_ * kEarlyShare) return false;
    // Steps from the due time, not from `now`: due at 1.00 and taken at 1.01 with an interval of
    // 0.02, the next is due at 1.02.
    next_ += interval_;
    return true;
}

double FrameClock::secondsToNext(double now) const {
    if (stale_) return 0;
    return std::max(0.0, next_ - interval_ * kEarlyShare - now);
}

int FrameClock::millisecondsToNext(double now) const {
    return static_cast<int>(std::ceil(secondsToNext(now) * 1000.0));
}

int FrameClock::mostFramesAtOnce() const {
    return static_cast<int>(std::ceil(kMaxBehindSeconds / interval_)) + 1;
}
