/*
 * Keeps one table of 31 words for all callers, built on first use with seed 1. Seeding refills the
 * table and discards the warm-up draws. Each draw adds two entries three places apart, stores the
 * sum over the front one and returns it without its lowest bit.
 */
#include "model/GameRandom.h"

namespace {

// An additive feedback generator of degree 31 and separation 3, seeded by a Lehmer sequence and run 310
// steps before its first number.
constexpr int kDegree = 31;
constexpr int kSeparation = 3;
constexpr int kWarmUp = 10 * kDegree;

struct State {
    int32_t table[kDegree];
    int front = kSeparation;
    int rear = 0;

    State() { reset(1); }

    void reset(uint32_t seed) {
        if (seed == 0) seed = 1;
        int32_t word = static_cast<int32_t>(seed);
        table[0] = word;
        for (int i = 1; i < kDegree; ++i) {
            const long hi = word / 127773;
            const long lo = word % 127773;
            // Gives 16807 * word mod 2147483647 in two parts, so no product outgrows 32 bits; word
            // 1 gives 16807.
            long w = 16807 * lo - 2836 * hi;
            if (w < 0) w += 2147483647;
            word = static_cast<int32_t>(w);
            table[i] = word;
        }
        front = kSeparation;
        rear = 0;
        for (int i = 0; i < kWarmUp; ++i) draw();
    }

    int draw() {
        // Added as unsigned, so a large sum wraps instead of overflowing a signed int.
        const uint32_t value = static_cast<uint32_t>(table[front]) + static_cast<uint32_t>(table[rear]);
        table[front] = static_cast<int32_t>(value);
        if (++front >= kDegree) {
            front = 0;
            ++rear;
        } else if (++rear >= kDegree) {
            rear = 0;
        }
        return static_cast<int>(value >> 1);
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void GameRandom::seed(uint32_t seed) {
    state().reset(seed);
}

int GameRandom::next() {
    return state().draw();
}
