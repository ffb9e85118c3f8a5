#pragma once

#include <string>

namespace engine {

// Floating-point numbers as decimal text, for standard libraries whose <charconv> has no floating-point
// from_chars/to_chars. Both follow those functions' rules, so either may be used with the same results.
namespace DecimalText {

// Parses the whole of [first, last) as from_chars does in its general format: an optional '-', decimal
// digits with an optional point and exponent, or "inf", "infinity", "nan", "nan(...)" in any case. No
// leading '+', spaces or hexadecimal. False for anything else and for a value out of the double's range.
bool parse(const char* first, const char* last, double& out);

// The shortest text that reads back as exactly d, in plain or scientific notation, whichever is shorter
// (plain on a tie), as to_chars writes it: "0.1", "100", "1e+20", "-inf", "nan".
std::string format(double d);

}  // namespace DecimalText

}  // namespace engine
