/*
 * Picks a quantile out of timing samples by partial selection, without a full sort.
 */
#include "BenchStats.h"

#include <algorithm>
#include <cmath>

namespace torvek::bench {

double quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    q = std::clamp(q, 0.0, 1.0);
    // Five samples at q 0.5: ceil(2.5) = 3, so index 2.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size())));
    const size_t k = rank == 0 ? 0 : rank - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(k), samples.end());
    return samples[k];
}

}  // namespace torvek::bench
