#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

struct _TTF_Font;

namespace engine {

class BitmapFont;
class Texture;

enum class TextHAlignment { Left, Center, Right };

// Text from a bitmap font (.fnt) or a TTF font. The content size is the laid-out text's size; the text is
// laid out again only when it changes. Anchor (0.5, 0.5) by default. Glyphs are drawn in the node's colour.
// Bitmap-font text lays out one quad per glyph ('\n' starts a line; characters the font lacks are left out).
// TTF text is rendered to one texture whenever it changes, wrapped to `dimensions.width` when that is set.
class Label : public Node {
  public:
    // Font files are resource names; the .fnt's page is looked up beside it. Null when the font cannot be
    // read.
    static RefPtr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                          TextHAlignment align = TextHAlignment::Left);
    // `dimensions` of (0, 0) sizes the label to the text; otherwise the text wraps to the width.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size(0, 0),
                                       TextHAlignment align = TextHAlignment::Left);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment a);
    // The colour of the glyphs (multiplied into the font's own colours).
    void setTextColor(const Color3B& c) { setColor(c); }

    void draw(RenderQueue& queue, const Affine& worldTransform, float opacity) override;

  protected:
    Label();

  private:
    struct Glyph;
    void layout();
    void layoutBitmapFont();
    void renderTtf();

    std::string text_;
    TextHAlignment align_ = TextHAlignment::Left;
    // Bitmap-font mode.
    std::shared_ptr<const BitmapFont> bmFont_;
    RefPtr<Texture> bmPage_;
    std::vector<Glyph> glyphs_;
    // TTF mode: the text rendered to one texture.
    Size dimensions_;
    RefPtr<Texture> ttfTexture_;
    _TTF_Font* ttfFont_ = nullptr;
    std::shared_ptr<const std::string> ttfBytes_;  // the font file, which ttfFont_ reads; outlives it
};

}  // namespace engine
