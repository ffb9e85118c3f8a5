#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "engine/render/RenderQueue.h"

using namespace engine;

namespace {

// The drawing order the queue gives, as the push positions (kept in each quad's x).
std::vector<int> drawingOrder(const std::vector<float>& zs) {
    RenderQueue queue;
    for (size_t i = 0; i < zs.size(); ++i) {
        DrawQuad q;
        q.pos[0].x = static_cast<float>(i);
        q.globalZ = zs[i];
        queue.push(q);
    }
    queue.sort();
    std::vector<int> order;
    for (size_t i = 0; i < queue.size(); ++i) order.push_back(static_cast<int>(queue[i].pos[0].x));
    return order;
}

// By z, ties in push order, NaN counting as 0.
std::vector<int> expectedOrder(const std::vector<float>& zs) {
    std::vector<int> order(zs.size());
    std::iota(order.begin(), order.end(), 0);
    auto z = [&](int i) { return std::isnan(zs[i]) ? 0.0f : zs[i]; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return z(a) < z(b); });
    return order;
}

TEST(RenderQueueTest, DrawsByGlobalZThenTreeOrder) {
    const float nan = std::nanf("");
    std::vector<std::vector<float>> cases = {
        {},
        {3},
        {0, 0, 0},
        {4, 3, 2, 1},
        {1, -2, 1, 0, -2, 10, 0, 4},
        {2, nan, -1, 0, nan},
        {std::numeric_limits<float>::max(), 0, -std::numeric_limits<float>::max()},
    };
    // A frame's usual handful of values, and more distinct values than buckets.
    std::mt19937 random(7);
    for (int levels : {8, 300}) {
        std::vector<float> zs;
        for (int i = 0; i < 500; ++i) zs.push_back(static_cast<float>(random() % levels) - levels / 2);
        cases.push_back(zs);
    }
    for (const std::vector<float>& zs : cases) EXPECT_EQ(drawingOrder(zs), expectedOrder(zs)) << zs.size();
}

}  // namespace
