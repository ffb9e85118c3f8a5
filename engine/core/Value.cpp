/*
 * Stores a dynamically typed value with one field per type and converts on reading. type_ alone
 * decides which field counts, so the accessors test it before touching any. Strings read as
 * numbers go through parseWholeInt and parseWholeReal, and asInt narrows what asInt64 returns.
 * Container reads and lookups that find nothing return references to shared static empty objects,
 * so a caller gets a valid reference either way; one into a real value lasts only as long as that
 * value is alive and unchanged.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <version>

#include "engine/core/DecimalText.h"

namespace engine {

namespace {

// Casting a NaN or out-of-range double to an integer is undefined behaviour, so those cases are
// answered before the cast.
int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) return std::numeric_limits<int64_t>::max();
    if (d <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Parses the whole of s as a decimal integer; false when anything else is in it.
bool parseWholeInt(const std::string& s, int64_t& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars does not accept a leading '+', so it is stepped over here; "+" alone then fails
    // as empty.
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // from_chars leaves out unset on overflow but still moves ptr past the digits, so the sign
    // picks the limit: "99999999999999999999" reads as the int64 maximum. With other text behind
    // the digits this is still false, and asInt64 goes on to the real parser.
    if (ec == std::errc::result_out_of_range) {
        out = (*first == '-') ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return ptr == last;
    }
    return ec == std::errc() && ptr == last;
}

// Unlike parseWholeInt, a value out of range fails instead of saturating, so asDouble reads
// "1e999" as 0.
bool parseWholeReal(const std::string& s, double& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = std::from_chars(first, last, out);
    if (ec == std::errc::result_out_of_range) return false;
    return ec == std::errc() && ptr == last;
#else
    return DecimalText::parse(first, last, out);
#endif
}

const ValueVector& emptyVector() {
    static const ValueVector v;
    return v;
}

const ValueMap& emptyMap() {
    static const ValueMap m;
    return m;
}

const Value& nullValue() {
    static const Value v;
    return v;
}

}  // namespace

Value::Value(bool b) : type_(Type::Bool), b_(b) {}
Value::Value(int i) : type_(Type::Integer), i_(i) {}
Value::Value(int64_t i) : type_(Type::Integer), i_(i) {}
Value::Value(double d) : type_(Type::Real), d_(d) {}
// A null pointer becomes "", since building a std::string from null is undefined. Without this
// overload a literal would convert to bool rather than to std::string.
Value::Value(const char* s) : type_(Type::String), s_(s ? s : "") {}
Value::Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
Value::Value(ValueVector v) : type_(Type::Vector), v_(std::move(v)) {}
Value::Value(ValueMap m) : type_(Type::Map), m_(std::move(m)) {}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
            return b_;
        case Type::Integer:
            return i_ != 0;
        case Type::Real:
            return d_ != 0;
        case Type::String:
            return s_ == "true" || asInt64() != 0;
        default:
            return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1 : 0;
        case Type::Integer:
            return i_;
        case Type::Real:
            return clampToInt64(d_);
        case Type::String: {
            int64_t i = 0;
            // Integers are tried first because a double holds only 53 bits: "9007199254740993"
            // would lose its last digit. "12.9" fails here, parses as a real and truncates to 12.
            if (parseWholeInt(s_, i)) return i;
            double d = 0;
            if (parseWholeReal(s_, d)) return clampToInt64(d);
            return 0;
        }
        default:
            return 0;
    }
}

int Value::asInt() const {
    int64_t i = asInt64();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(i_);
        case Type::Real:
            return d_;
        case Type::String: {
            double d = 0;
            return parseWholeReal(s_, d) ? d : 0;
        }
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::String:
            return s_;
        case Type::Bool:
            return b_ ? "true" : "false";
        case Type::Integer:
            return std::to_string(i_);
        case Type::Real: {
#if defined(__cpp_lib_to_chars)
            char buf[32];
            auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), d_);
            // to_chars writes no terminator, so the string is built from the range it filled.
            return ec == std::errc() ? std::string(buf, ptr) : std::string();
#else
            return DecimalText::format(d_);
#endif
        }
        default:
            return "";
    }
}

const ValueVector& Value::asVector() const {
    // Both branches are const lvalues of the same type, so this returns a reference and copies
    // nothing.
    return type_ == Type::Vector ? v_ : emptyVector();
}

const ValueMap& Value::asMap() const {
    return type_ == Type::Map ? m_ : emptyMap();
}

const Value& Value::operator[](const std::string& key) const {
    // A miss returns a Null value, which can be indexed again, so v["a"]["b"] works when "a" is
    // absent. Nothing is inserted, unlike std::map's own operator[].
    if (type_ != Type::Map) return nullValue();
    auto it = m_.find(key);
    return it == m_.end() ? nullValue() : it->second;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: Integer 1 and Real 1.0 differ. Vectors and maps compare their
    // elements through this same operator.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return b_ == o.b_;
        case Type::Integer:
            return i_ == o.i_;
        case Type::Real:
            return d_ == o.d_;
        case Type::String:
            return s_ == o.s_;
        case Type::Vector:
            return v_ == o.v_;
        case Type::Map:
            return m_ == o.m_;
    }
    return false;
}

}  // namespace engine
