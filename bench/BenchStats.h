#pragma once

#include <chrono>
#include <vector>

namespace torvek::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The q-quantile (0..1) of the samples, by nearest rank; 0 for none. Sorts a copy.
double quantile(std::vector<double> samples, double q);
inline double median(const std::vector<double>& samples) {
    return quantile(samples, 0.5);
}

}  // namespace torvek::bench
