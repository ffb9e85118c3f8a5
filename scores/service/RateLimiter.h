#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Requests per address: each address has a bucket of `burst` requests that refills at `perMinute`. The
// table is bounded: when it is full, addresses whose bucket has refilled are forgotten first.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxAddresses = 100000;

    // perMinute 0 lets everything through.
    RateLimiter(double perMinute, double burst);
    // Takes one request from the address's bucket; false when it is empty. `now` is for tests.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until the address may ask again (after a refusal).
    int retryAfterSeconds() const;

  private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void forgetRefilled(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
