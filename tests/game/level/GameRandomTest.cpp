#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/GameRandom.h"

// The game's draws are the C library's numbers for the same seed, so boards and enemy turns stay those the
// game always made; the sequence is the game's own, so a library that draws or reseeds the C library's
// generator (the desktop's sound server client does, on its own thread) changes nothing in play.
TEST(GameRandomTest, DrawsTheCLibrarysNumbersFromAStateOfItsOwn) {
    for (const uint32_t seed : {0u, 1u, 42u, 1735100000u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        GameRandom::seed(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(GameRandom::next(), std::rand()) << "seed " << seed << " draw " << i;
    }

    GameRandom::seed(7);
    std::vector<int> quiet;
    for (int i = 0; i < 20; ++i) quiet.push_back(GameRandom::next());
    GameRandom::seed(7);
    for (int i = 0; i < 20; ++i) {
        std::srand(static_cast<unsigned>(i));
        (void)std::rand();
        EXPECT_EQ(GameRandom::next(), quiet[static_cast<size_t>(i)]) << "draw " << i;
    }
}
