/*
 * Parses a text bitmap font line by line into one shared, read-only result. BitmapFont::parse cuts
 * the text at newlines and hands each piece to a Line, which splits it into a tag and key=value
 * pairs; the tag then decides what is stored, and unknown tags are passed over. Bad page sizes or
 * a page without a file name give up the whole font, while a bad glyph line is only skipped. Line
 * holds views into the input, so whatever the font keeps is copied out of it.
 */
#include "engine/formats/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// These bounds apply as numbers are read, which keeps later sums small: x + width is at most
// 32768.
constexpr int kMaxPageSide = 16384;
constexpr int kMaxMetric = 4096;
constexpr long kMaxChars = 65536;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// One line of the file: its tag and its key=value pairs (values optionally in double quotes).
class Line {
  public:
    explicit Line(std::string_view text) {
        size_t i = 0;
        skipSpace(text, i);
        size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        tag_ = text.substr(start, i - start);
        // Pairs after the 32nd are ignored. Every pass moves i forward, even at a stray '=', which
        // gives an empty key, so the loop ends.
        while (count_ < kMaxPairs) {
            skipSpace(text, i);
            if (i >= text.size()) break;
            size_t keyStart = i;
            while (i < text.size() && text[i] != '=' && !isSpace(text[i])) ++i;
            std::string_view key = text.substr(keyStart, i - keyStart);
            std::string_view value;
            // A key with no '=' is kept with an empty value: has() finds it, but integer() refuses
            // it.
            if (i < text.size() && text[i] == '=') {
                ++i;
                // Quotes let a value contain spaces, as in file="my font.png". An unclosed quote
                // runs to the end of the line.
                if (i < text.size() && text[i] == '"') {
                    size_t valueStart = ++i;
                    while (i < text.size() && text[i] != '"') ++i;
                    value = text.substr(valueStart, i - valueStart);
                    if (i < text.size()) ++i;
                } else {
                    size_t valueStart = i;
                    while (i < text.size() && !isSpace(text[i])) ++i;
                    value = text.substr(valueStart, i - valueStart);
                }
            }
            pairs_[count_++] = {key, value};
        }
    }

    std::string_view tag() const { return tag_; }

    bool has(std::string_view key) const { return find(key) != nullptr; }
    std::string_view text(std::string_view key) const {
        const std::string_view* v = find(key);
        return v ? *v : std::string_view();
    }
    // The key's decimal value within [lo, hi]; false when absent, not a number or out of range.
    bool integer(std::string_view key, long lo, long hi, long& out) const {
        const std::string_view* v = find(key);
        // A view has no terminator, so strtol needs a copy. Twenty characters fit the longest
        // 64-bit number with its sign and leave room in buf for the '\0'.
        if (!v || v->empty() || v->size() > 20) return false;
        char buf[24];
        v->copy(buf, v->size());
        buf[v->size()] = '\0';
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(buf, &end, 10);
        // Refuses overflow, text without digits and trailing characters such as "12px"; out is
        // left alone on every failure.
        if (errno == ERANGE || *end != '\0' || end == buf || n < lo || n > hi) return false;
        out = n;
        return true;
    }

  private:
    static constexpr int kMaxPairs = 32;
    struct Pair {
        std::string_view key, value;
    };

    // '\r' counts as space, so files with Windows line ends parse the same way.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    static void skipSpace(std::string_view t, size_t& i) {
        while (i < t.size() && isSpace(t[i])) ++i;
    }
    // The first pair wins when a key repeats. The pointer leads into this Line and must not
    // outlive it.
    const std::string_view* find(std::string_view key) const {
        for (int k = 0; k < count_; ++k)
            if (pairs_[k].key == key) return &pairs_[k].value;
        return nullptr;
    }

    std::string_view tag_;
    Pair pairs_[kMaxPairs];
    int count_ = 0;
};

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::parse(const std::string& text) {
    auto font = std::make_shared<BitmapFont>();
    bool haveCommon = false;
    bool havePage = false;
    std::string_view all(text);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t eol = all.find('\n', pos);
        // The last line may lack a newline; pos then lands beyond the end and stops the loop.
        if (eol == std::string_view::npos) eol = all.size();
        Line line(all.substr(pos, eol - pos));
        pos = eol + 1;

        if (line.tag() == "common") {
            long lineHeight, base, scaleW, scaleH, pages = 1;
            if (!line.integer("lineHeight", 1, kMaxMetric, lineHeight) ||
                !line.integer("base", 0, kMaxMetric, base) ||
                !line.integer("scaleW", 1, kMaxPageSide, scaleW) ||
                !line.integer("scaleH", 1, kMaxPageSide, scaleH))
                return nullptr;
            // A missing count passes as one page; any number other than 1 rejects the font.
            if (line.has("pages") && !line.integer("pages", 1, 1, pages)) return nullptr;
            font->lineHeight = static_cast<int>(lineHeight);
            font->base = static_cast<int>(base);
            font->scaleW = static_cast<int>(scaleW);
            font->scaleH = static_cast<int>(scaleH);
            haveCommon = true;
        } else if (line.tag() == "page") {
            long id;
            // Only page 0 is taken; a line with another id or none is skipped. A later page 0 line
            // replaces the file name.
            if (!line.integer("id", 0, 0, id)) continue;
            std::string_view file = line.text("file");
            if (file.empty()) return nullptr;
            font->pageFile = std::string(file);
            havePage = true;
        } else if (line.tag() == "chars") {
            long count;
            // The count is only checked for range and never compared with the glyph lines that
            // follow.
            if (line.has("count") && !line.integer("count", 0, kMaxChars, count)) return nullptr;
        } else if (line.tag() == "char") {
            // Glyphs are checked against the page once the whole file is read: "common" may come late.
            if (static_cast<long>(font->chars.size()) >= kMaxChars) return nullptr;
            long id, x, y, w, h, xo, yo, xa, page = 0;
            // All eight keys are required. Offsets and the advance may be negative, positions and
            // sizes may not.
            if (!line.integer("id", 0, kMaxCodePoint, id) || !line.integer("x", 0, kMaxPageSide, x) ||
                !line.integer("y", 0, kMaxPageSide, y) || !line.integer("width", 0, kMaxPageSide, w) ||
                !line.integer("height", 0, kMaxPageSide, h) ||
                !line.integer("xoffset", -kMaxMetric, kMaxMetric, xo) ||
                !line.integer("yoffset", -kMaxMetric, kMaxMetric, yo) ||
                !line.integer("xadvance", -kMaxMetric, kMaxMetric, xa))
                continue;
            if (line.has("page") && (!line.integer("page", 0, 0, page))) continue;
            Char c;
            c.x = static_cast<int>(x);
            c.y = static_cast<int>(y);
            c.width = static_cast<int>(w);
            c.height = static_cast<int>(h);
            c.xoffset = static_cast<int>(xo);
            c.yoffset = static_cast<int>(yo);
            c.xadvance = static_cast<int>(xa);
            // A repeated id overwrites the earlier glyph.
            font->chars[static_cast<uint32_t>(id)] = c;
        }
    }
    if (!haveCommon || !havePage) return nullptr;
    for (auto it = font->chars.begin(); it != font->chars.end();) {
        const Char& c = it->second;
        // A rectangle may touch the edge: on a page 256 wide, x 250 with width 6 stays and width 7
        // goes. erase returns the next iterator, so only the other branch advances.
        if (c.x + c.width > font->scaleW || c.y + c.height > font->scaleH)
            it = font->chars.erase(it);
        else
            ++it;
    }
    // A font that is returned therefore has at least one glyph.
    if (font->chars.empty()) return nullptr;
    return font;
}

// The pointer leads into chars, so the caller must keep the font alive while using it; null means
// the font has no such glyph.
const BitmapFont::Char* BitmapFont::find(uint32_t code) const {
    auto it = chars.find(code);
    return it == chars.end() ? nullptr : &it->second;
}

}  // namespace engine
