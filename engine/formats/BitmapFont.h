#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

// An AngelCode BMFont in its text format (one page). Reading is total: damaged input gives null.
// A glyph line with a bad number, or whose rectangle leaves the page, is skipped.
class BitmapFont {
  public:
    struct Char {
        int x = 0, y = 0, width = 0, height = 0;
        int xoffset = 0, yoffset = 0, xadvance = 0;
    };

    // Null when the text is not a usable font (no page, no chars, sizes out of range).
    static std::shared_ptr<const BitmapFont> parse(const std::string& text);

    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::string pageFile;
    std::unordered_map<uint32_t, Char> chars;

    const Char* find(uint32_t code) const;
};

}  // namespace engine
