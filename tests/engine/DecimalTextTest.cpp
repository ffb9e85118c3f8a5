// The fallback decimal conversions (used where <charconv> has no floating point, as in the web build) must
// read and write exactly what std::from_chars and std::to_chars do here.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/DecimalText.h"

namespace {

// Uses std::from_chars as the reference, so no expected values are written down here and both
// sides must agree on acceptance as well as on the number.
TEST(DecimalTextTest, ParsesLikeFromChars) {
    // Beside plain numbers these are the edges: overflow (1e309), underflow (1e-400), a zero with
    // an extreme exponent, the spellings of infinity and NaN, and incomplete or padded text.
    const char* cases[] = {
        "0",       "-0",     "1.5",   "-2.25", "100",      ".5",     "5.",
        "1e3",     "1E-3",   "2e+10", "1e308", "1e309",    "-1e309", "1e-320",
        "1e-400",  "0e-999", "inf",   "-INF",  "Infinity", "nan",    "nan(123)",
        "nan(",    "0x1p3",  "",      "-",     ".",        "e5",     "1e",
        "1e+",     " 1",     "1 ",    "1..2",  "12abc",    "0.1",    "123456789012345678901234567890",
        "4.9e-324"};
    for (const char* text : cases) {
        const char* last = text + std::strlen(text);
        double expected = 0;
        auto [ptr, ec] = std::from_chars(text, last, expected);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // whole text must be consumed too. For 0x1p3 it reads the 0 and stops at the x, which
        // counts as refused here.
        const bool expectedOk = ec == std::errc() && ptr == last;
        double got = 0;
        const bool gotOk = engine::DecimalText::parse(text, last, got);
        EXPECT_EQ(gotOk, expectedOk) << '"' << text << '"';
        if (gotOk && expectedOk) {
            // NaN is not equal to itself and needs its own check.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << text;
            } else {
                EXPECT_EQ(got, expected) << text;
                // -0 and 0 compare equal, so only the sign bit shows whether "-0" kept its sign.
                EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
            }
        }
    }
}

TEST(DecimalTextTest, FormatsLikeToChars) {
    // to_chars gives the shortest text that reads back as the same double and takes the shorter of
    // the plain and exponent forms: 100.0 gives 100, but 1e20 gives 1e+20. The values sit around
    // that switch and at the limits of the type.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.5,
                            0.1,
                            100.0,
                            1234.5,
                            1e20,
                            1e21,
                            1e-5,
                            1e-7,
                            0.000123,
                            123456789.0,
                            1e16,
                            12345678901234567.0,
                            3.14159,
                            1.0 / 3,
                            2e-308,
                            4.9e-324,
                            1.7976931348623157e308,
                            1e100,
                            1.5e-10,
                            25.0,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (double d : cases) {
        char buf[64];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), d);
        ASSERT_EQ(ec, std::errc());
        // to_chars writes no terminating zero, so the end of the text comes from the returned
        // pointer.
        EXPECT_EQ(engine::DecimalText::format(d), std::string(buf, ptr)) << d;
    }
    // Only the presence of "nan" is required, which leaves room for a sign or a suffix.
    EXPECT_NE(engine::DecimalText::format(std::nan("")).find("nan"), std::string::npos);
}

}  // namespace
