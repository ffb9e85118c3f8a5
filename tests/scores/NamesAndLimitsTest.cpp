#include <gtest/gtest.h>

#include "scores/service/PlayerName.h"
#include "scores/service/RateLimiter.h"

namespace {

TEST(PlayerNameTest, IsNormalisedAndTrimmed) {
    struct Case {
        const char* raw;
        const char* stored;
    };
    for (const Case& c : {
             Case{"Ada", "Ada"},
             Case{"  Ada \xE3\x80\x80  Lovelace  ", "Ada Lovelace"},  // with an ideographic space
             Case{"\xEF\xBC\xA1\xEF\xBD\x84\xEF\xBD\x81", "Ada"},     // full-width letters
             Case{"Zoe\xCC\x88", "Zo\xC3\xAB"},  // e and a combining diaeresis: one letter
             Case{"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
         }) {
        std::string out, error;
        EXPECT_TRUE(PlayerName::normalise(c.raw, out, error)) << c.raw << ": " << error;
        EXPECT_EQ(out, c.stored);
    }
    // 24 characters of two bytes each are within the limit; one more is not.
    std::string name, out, error;
    for (int i = 0; i < 24; ++i) name += "\xC3\xA9";
    EXPECT_TRUE(PlayerName::normalise(name, out, error)) << error;
    EXPECT_FALSE(PlayerName::normalise(name + "x", out, error));
}

TEST(RateLimiterTest, AllowsABurstThenRefillsAtItsRate) {
    RateLimiter limiter(60, 2);  // one a second, two at once
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0));  // each address has its own
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(900)));
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::milliseconds(1900)));
    EXPECT_EQ(limiter.retryAfterSeconds(), 1);
    RateLimiter open(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(open.allow("a", t0));
}

}  // namespace
