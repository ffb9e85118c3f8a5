/*
 * Keeps a token bucket per address: allow() tops the bucket up for the time since its last use,
 * then takes one token, with the table guarded by one mutex.
 */
#include "scores/service/RateLimiter.h"

#include <algorithm>
#include <cmath>

// A request costs a whole token, so a burst below 1 would never let one through.
RateLimiter::RateLimiter(double perMinute, double burst)
    : perSecond_(perMinute / 60.0), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= kMaxAddresses) forgetRefilled(now);
        if (buckets_.size() >= kMaxAddresses) return false;  // every address in the table is busy
        found = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& b = found->second;
    const double elapsed = std::chrono::duration<double>(now - b.updated).count();
    // At 30 a minute, an emptied bucket gains 0.5 tokens a second and allows a request again after
    // 2 seconds. A `now` older than the last one takes no tokens away.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
    b.updated = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

int RateLimiter::retryAfterSeconds() const {
    return perSecond_ > 0 ? static_cast<int>(std::ceil(1.0 / perSecond_)) : 0;
}

// Call with mutex_ held. Dropping a full bucket loses nothing, since a returning address starts
// with a full one anyway.
void RateLimiter::forgetRefilled(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.updated).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}
