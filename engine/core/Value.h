#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// A dynamically typed value as plist files and bridge messages carry it.
// Accessors never fail: a value of another type reads as 0, false, "" or an empty map/vector.
class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool b);
    Value(int i);
    Value(int64_t i);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(ValueVector v);
    Value(ValueMap m);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isMap() const { return type_ == Type::Map; }

    // A true bool, a non-zero number, or a string that is "true" or a non-zero number.
    bool asBool() const;
    // Integers and reals convert (reals truncate toward zero, clamped to the int64 range; NaN reads 0), bools
    // read 1 or 0; strings parse as decimal when the whole string is a number, else 0.
    int64_t asInt64() const;
    // asInt64 clamped to the int range.
    int asInt() const;
    // Numbers and bools as they are; strings parsed when the whole string is a number, else 0.
    double asDouble() const;
    // Strings as they are; bools "true" or "false"; numbers printed in decimal (reals in the shortest text
    // that reads back the same); anything else "".
    std::string asString() const;
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;

    // Map lookup: the entry, or a Null value when absent or when this is not a map.
    const Value& operator[](const std::string& key) const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

  private:
    Type type_ = Type::Null;
    bool b_ = false;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    ValueVector v_;
    ValueMap m_;
};

}  // namespace engine
