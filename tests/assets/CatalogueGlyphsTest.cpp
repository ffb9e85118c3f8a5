#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/PoCatalog.h"
#include "engine/resources/Files.h"

namespace {

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD, which no font of the game has.
std::u32string codePoints(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

}  // namespace

// Every text of every catalogue is drawn with the game's TTF font: each of its characters has a glyph there.
TEST(CatalogueGlyphsTest, TheGameFontHasEveryCharacterOfEveryCatalogue) {
    ASSERT_TRUE(TTF_WasInit() > 0 || TTF_Init() == 0);
    TTF_Font* font = TTF_OpenFont(TORVEK_SOURCE_DIR "/Resources/HoboStd.ttf", 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    engine::Files files(TORVEK_SOURCE_DIR "/Resources");
    for (const char* code : {"de", "fr", "es"}) {
        std::string text, why;
        ASSERT_TRUE(files.readFile(std::string("locale/") + code + ".po", text)) << code;
        // The file's own text, so that every translation and every original is covered.
        engine::PoCatalog catalog;
        ASSERT_TRUE(catalog.parse(text, &why)) << code << ": " << why;
        EXPECT_GT(catalog.size(), 50u) << code;
        for (char32_t c : codePoints(text)) {
            if (c < 0x20) continue;
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << code << ".po: U+" << std::hex << uint32_t(c);
        }
    }
    TTF_CloseFont(font);
}
