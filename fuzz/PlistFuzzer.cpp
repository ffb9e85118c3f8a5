// Any bytes as a plist file. Reading never fails; what was read must survive being written and read again.
#include <cmath>
#include <cstring>
#include <string>

#include "FuzzWorld.h"
#include "engine/formats/Plist.h"

namespace {

// XML drops whitespace-only text and rewrites line ends and control characters, so only values without
// them are expected to come back unchanged.
bool isPlain(const engine::Value& v) {
    // One unfit string or key at any depth rules out the whole tree. An empty string passes; two
    // spaces or "a" followed by a tab do not.
    switch (v.getType()) {
        case engine::Value::Type::String:
            return torvek::fuzz::isPlainXmlText(v.asString());
        case engine::Value::Type::Vector:
            for (const engine::Value& item : v.asVector())
                if (!isPlain(item)) return false;
            return true;
        case engine::Value::Type::Map:
            for (const auto& [key, item] : v.asMap())
                if (!torvek::fuzz::isPlainXmlText(key) || !isPlain(item)) return false;
            return true;
        default:
            return true;
    }
}

bool same(const engine::Value& a, const engine::Value& b) {
    // Types must match first, so an Integer 1 and a Real 1.0 differ, and the accessors below suit
    // both sides.
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
        // NaN never equals itself, so two NaNs are accepted as a match here. Other reals must come
        // back exactly, with no tolerance for digits lost in writing.
        case engine::Value::Type::Real: {
            const double x = a.asDouble(), y = b.asDouble();
            return (std::isnan(x) && std::isnan(y)) || x == y;
        }
        case engine::Value::Type::Vector: {
            const engine::ValueVector &u = a.asVector(), &w = b.asVector();
            if (u.size() != w.size()) return false;
            for (size_t i = 0; i < u.size(); ++i)
                if (!same(u[i], w[i])) return false;
            return true;
        }
        // Both maps are walked in step, so equal keys must stand at equal positions. The size
        // check keeps j from running past its end. Recursion carries the NaN rule down to nested
        // reals.
        case engine::Value::Type::Map: {
            const engine::ValueMap &u = a.asMap(), &w = b.asMap();
            if (u.size() != w.size()) return false;
            for (auto i = u.begin(), j = w.begin(); i != u.end(); ++i, ++j)
                if (i->first != j->first || !same(i->second, j->second)) return false;
            return true;
        }
        default:
            return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Wrapped in a Value so the root dictionary goes through the same recursive helpers as nested
    // ones.
    const engine::Value first(engine::plist::parse(text));
    // Such input has still exercised the parser; only the round trip is skipped.
    if (!isPlain(first)) return 0;
    // Compares values rather than bytes, since the writer need not reproduce the input's own
    // layout.
    const engine::Value again(engine::plist::parse(engine::plist::serialize(first.asMap())));
    torvek::fuzz::require(same(first, again), "a plist read back from its own writing differs");
    return 0;
}
