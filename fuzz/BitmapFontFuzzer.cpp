// Any bytes as the number font: the reader keeps only glyphs inside its page, and a label laid out with
// whatever it accepted draws without reading outside the font.
#include <filesystem>
#include <string>

#include "FuzzWorld.h"
#include "engine/formats/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {

std::string fontPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = torvek::fuzz::mirrorResources("fonts");
    // The mirrored fonts folder starts empty, so the real page image is linked in; each input then
    // replaces only the .fnt beside it.
    std::filesystem::create_symlink(std::filesystem::path(TORVEK_RESOURCE_DIR) / "fonts" / "font_number.png",
                                    std::filesystem::path(root) / "fonts" / "font_number.png");
    fontPath = root + "/fonts/font_number.fnt";
    torvek::fuzz::installEngine(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Parsed straight from memory first, so the glyph promises are checked even when no label can
    // be made from the same bytes. A rejected font is a valid outcome.
    if (auto font = engine::BitmapFont::parse(text)) {
        require(!font->chars.empty() && !font->pageFile.empty(),
                "a font without glyphs or page was accepted");
        for (const auto& [code, c] : font->chars) {
            // Checked before the sums below, where a negative size could hide a bad origin: x 260
            // with width -5 ends at 255, inside a page 256 wide.
            require(c.x >= 0 && c.y >= 0 && c.width >= 0 && c.height >= 0,
                    "a glyph with a negative rectangle");
            require(c.x + c.width <= font->scaleW && c.y + c.height <= font->scaleH,
                    "a glyph outside its page");
        }
    }

    if (!torvek::fuzz::writeBytes(fontPath, data, size)) return 0;
    engine::RefPtr<engine::Label> label = engine::Label::createWithBMFont(
        "fonts/font_number.fnt", "0123456789\n200 x2", engine::TextHAlignment::Center);
    if (!label) return 0;
    // Lays the label out a second time, now with characters of one, two, three and four UTF-8
    // bytes, an empty line and a lone hyphen, which the font may well lack.
    label->setString("9\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n\n-");
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(label.get());
    // The scene is swapped in at the next frame, hence the step. Clearing the stage afterwards
    // keeps this input's scene from running into the next one.
    torvek::fuzz::show(scene.get());
    torvek::fuzz::step(1);
    torvek::fuzz::clearStage();
    return 0;
}
