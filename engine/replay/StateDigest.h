#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

// A short, readable summary of the game's state at one frame: a few named fields, each already printed
// (whole numbers in decimal, positions exactly, larger parts of the state as 32-bit hashes). Two runs are
// in the same state when every field prints the same. Filling one allocates nothing.
struct StateDigest {
    static constexpr int kMaxFields = 12;
    static constexpr int kTextSize = 24;
    struct Field {
        const char* name = "";  // a static string without spaces or '='
        char text[kTextSize] = {};
    };

    Field fields[kMaxFields];
    int count = 0;

    void clear() { count = 0; }
    void addInt(const char* name, long long value) {
        if (Field* f = next(name)) std::snprintf(f->text, kTextSize, "%lld", value);
    }
    // Exact: nine significant digits read back as the same float.
    void addFloat(const char* name, float value) {
        if (Field* f = next(name)) std::snprintf(f->text, kTextSize, "%.9g", static_cast<double>(value));
    }
    void addHash(const char* name, uint32_t value) {
        if (Field* f = next(name)) std::snprintf(f->text, kTextSize, "%08x", static_cast<unsigned>(value));
    }
    const Field* find(const char* name) const {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(fields[i].name, name) == 0) return &fields[i];
        return nullptr;
    }

  private:
    Field* next(const char* name) {
        if (count >= kMaxFields) return nullptr;
        Field& f = fields[count++];
        f.name = name;
        return &f;
    }
};

// FNV-1a over the bytes given, for the hashed fields of a digest.
class StateHasher {
  public:
    void addBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 16777619u;
        }
    }
    void add(int32_t v) { addBytes(&v, sizeof v); }
    // By its bits: -0 and 0 differ, as they may in play.
    void add(float v) { addBytes(&v, sizeof v); }
    void add(bool v) { add(static_cast<int32_t>(v ? 1 : 0)); }
    uint32_t value() const { return hash_; }

  private:
    uint32_t hash_ = 2166136261u;
};

}  // namespace engine
