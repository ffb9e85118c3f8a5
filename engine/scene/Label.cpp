/*
 * Lays out and draws text in one of two ways, chosen by the create function. A bitmap-font label
 * keeps one rectangle per glyph on a shared page; a TTF label renders its whole text into a
 * texture of its own. Both work in layout(), which runs again when the text or alignment changes
 * and also sets the content size; draw() only transforms the stored result and queues quads. Label
 * space has y upwards, while texture v runs downwards, so the code flips between them.
 */
#include "engine/scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/formats/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Files.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// Files beyond these sizes are not read, and the create function then returns null.
constexpr size_t kMaxFontFileBytes = 1u << 20;
constexpr size_t kMaxTtfFileBytes = 16u << 20;
constexpr int kMaxTtfPointSize = 512;

// The share of a line's spare width that goes to its left: with 40 spare, 0 for left, 20 for
// center and 40 for right.
float alignFactor(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::Center:
            return 0.5f;
        case TextHAlignment::Right:
            return 1.0f;
        case TextHAlignment::Left:
            break;
    }
    return 0.0f;
}

// Next code point of UTF-8 text; a malformed sequence reads as U+FFFD and consumes one byte.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    // The first byte tells how many bytes follow and gives the top bits; each later one adds six.
    // C3 A9 starts with 3, then (3 << 6) | 0x29 = 233, U+00E9, and `i` moves on by 2.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t code = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, code = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
    // malformed.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return code;
}

// The bytes of each TTF file, read once and shared by every label open on it: FreeType then reads glyphs
// from memory rather than seeking in the file for each one. Kept while a label uses them.
std::shared_ptr<const std::string> ttfBytes(const std::string& fontFile) {
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> opened;
    Files& files = Engine::get().files();
    const std::string path = files.fullPathForFilename(fontFile);
    if (path.empty()) return nullptr;
    // Keyed by full path, so different names for one path share the bytes. The map holds only weak
    // pointers: when the last label lets go, the memory is freed, and the next one reads the file
    // again into this entry.
    std::weak_ptr<const std::string>& entry = opened[path];
    if (std::shared_ptr<const std::string> bytes = entry.lock()) return bytes;
    auto bytes = std::make_shared<std::string>();
    if (!files.readFile(path, *bytes, kMaxTtfFileBytes) || bytes->empty()) return nullptr;
    entry = bytes;
    return bytes;
}

bool ttfReady() {
    // Worked out on the first call and kept, so a failed start is not tried again.
    static const bool ok = TTF_WasInit() > 0 || TTF_Init() == 0;
    return ok;
}

int ttfAlign(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

void pushQuad(RenderQueue& queue, const Texture* texture, const Affine& t, float x, float y, float w, float h,
              float u0, float v0, float u1, float v1, const Color4B& color, float globalZ) {
    DrawQuad q;
    q.texture = texture;
    q.pos[0] = t.apply(Vec2(x, y));
    q.pos[1] = t.apply(Vec2(x + w, y));
    q.pos[2] = t.apply(Vec2(x + w, y + h));
    q.pos[3] = t.apply(Vec2(x, y + h));
    // The lower corners take v1, the larger v, because v grows downwards on the page.
    q.uv[0] = Vec2(u0, v1);
    q.uv[1] = Vec2(u1, v1);
    q.uv[2] = Vec2(u1, v0);
    q.uv[3] = Vec2(u0, v0);
    q.color = color;
    q.globalZ = globalZ;
    queue.push(q);
}

}  // namespace

// One bitmap-font glyph: its rectangle in the label's space and its place on the page (0..1, v down).
struct Label::Glyph {
    float x, y, w, h;
    float u0, v0, u1, v1;
    // Width of the whole line this glyph is on, known only when the line ends; the alignment step
    // reads it.
    float lineWidth;
};

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() {
    // The open font still reads from ttfBytes_. This body runs before the members are destroyed,
    // so the font is closed while its bytes are there.
    if (ttfFont_) TTF_CloseFont(ttfFont_);
}

RefPtr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                      TextHAlignment align) {
    Engine& engine = Engine::get();
    std::string source;
    if (!engine.files().readFile(fntFile, source, kMaxFontFileBytes)) return nullptr;
    std::shared_ptr<const BitmapFont> font = BitmapFont::parse(source);
    if (!font) return nullptr;
    // The page is looked up beside the font file: "fonts/a.fnt" naming "a.png" loads
    // "fonts/a.png".
    const size_t slash = fntFile.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    Texture* page = engine.textures().addImage(dir + font->pageFile);
    if (!page) return nullptr;

    RefPtr<Label> label(new Label());
    label->bmFont_ = std::move(font);
    label->bmPage_ = RefPtr<Texture>(page);
    label->align_ = align;
    label->text_ = text;
    label->layout();
    return label;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment align) {
    // Sizes are rounded to whole points: 23.6 opens at 24, and 0.4 becomes 0 and is refused.
    const long points = std::lround(fontSize);
    if (!(points > 0 && points <= kMaxTtfPointSize) || !ttfReady()) return nullptr;
    std::shared_ptr<const std::string> bytes = ttfBytes(fontFile);
    if (!bytes) return nullptr;
    // SDL does not copy this memory, so the label must hold the bytes as long as the font is open.
    // The 1 passed below makes SDL_ttf close `rw` itself.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, static_cast<int>(points)) : nullptr;
    if (!font) return nullptr;

    RefPtr<Label> label(new Label());
    label->ttfFont_ = font;
    label->ttfBytes_ = std::move(bytes);
    // A side of 0 means no fixed size; negative ones are treated the same.
    label->dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    label->align_ = align;
    label->text_ = text;
    label->layout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setAlignment(TextHAlignment a) {
    if (a == align_) return;
    align_ = a;
    layout();
}

void Label::layout() {
    if (bmFont_)
        layoutBitmapFont();
    else if (ttfFont_)
        renderTtf();
}

void Label::layoutBitmapFont() {
    glyphs_.clear();
    if (text_.empty()) {
        setContentSize(Size(0, 0));
        return;
    }
    const BitmapFont& font = *bmFont_;
    const float lineHeight = static_cast<float>(font.lineHeight);
    const float pageW = static_cast<float>(font.scaleW), pageH = static_cast<float>(font.scaleH);
    // An ending newline counts too: "A\n" has two lines, the second one empty.
    const int lines = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const float height = lineHeight * static_cast<float>(lines);

    // Glyph rectangles start with y measured down from the line's top; lines are flipped up below.
    float pen = 0, lineWidth = 0, maxWidth = 0, lineTop = height;
    size_t lineStart = 0;
    // Closes a line: its glyphs, from lineStart on, get its final width, and the pen returns to
    // the left one line lower.
    auto endLine = [&]() {
        for (size_t k = lineStart; k < glyphs_.size(); ++k) glyphs_[k].lineWidth = lineWidth;
        maxWidth = std::max(maxWidth, lineWidth);
        lineStart = glyphs_.size();
        pen = 0;
        lineWidth = 0;
        lineTop -= lineHeight;
    };
    for (size_t i = 0; i < text_.size();) {
        const uint32_t code = nextCodePoint(text_, i);
        if (code == '\n') {
            endLine();
            continue;
        }
        const BitmapFont::Char* c = font.find(code);
        // A character the font lacks takes no room at all; one without a picture, such as a space,
        // still moves the pen.
        if (!c) continue;
        if (c->width > 0 && c->height > 0) {
            Glyph g;
            g.x = pen + static_cast<float>(c->xoffset);
            // With two lines of height 20, the first line's top is at 40; a glyph with yoffset 3
            // and height 12 gets y = 40 - 3 - 12 = 25.
            g.y = lineTop - static_cast<float>(c->yoffset) - static_cast<float>(c->height);
            g.w = static_cast<float>(c->width);
            g.h = static_cast<float>(c->height);
            g.u0 = static_cast<float>(c->x) / pageW;
            g.v0 = static_cast<float>(c->y) / pageH;
            g.u1 = static_cast<float>(c->x + c->width) / pageW;
            g.v1 = static_cast<float>(c->y + c->height) / pageH;
            g.lineWidth = 0;
            glyphs_.push_back(g);
            // A glyph may reach past its advance, so the line's width covers both its right edge
            // and the pen.
            lineWidth = std::max(lineWidth, g.x + g.w);
        }
        pen += static_cast<float>(c->xadvance);
        lineWidth = std::max(lineWidth, pen);
    }
    // The last line has no newline after it to close it.
    endLine();
    const float f = alignFactor(align_);
    // Lines can be shifted only now that the widest is known: in a width of 100, a centered line
    // of 60 moves right by 20.
    for (Glyph& g : glyphs_) g.x += (maxWidth - g.lineWidth) * f;
    setContentSize(Size(maxWidth, height));
}

void Label::renderTtf() {
    // Dropped first, so that empty text or a failed rendering leaves nothing old to draw.
    ttfTexture_.reset();
    if (text_.empty()) {
        setContentSize(dimensions_);
        return;
    }
    TTF_SetFontWrappedAlign(ttfFont_, ttfAlign(align_));
    // Rendered in white; the label's color goes on the quad in draw(), so a new color needs no new
    // rendering.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = nullptr;
    // With a fixed width the text wraps there, at 1 pixel or more, since a wrap width of 0 breaks
    // at newlines only. The plain call in the last branch would not break lines.
    if (dimensions_.width > 0)
        rendered = TTF_RenderUTF8_Blended_Wrapped(ttfFont_, text_.c_str(), white,
                                                  static_cast<Uint32>(std::max(1.0f, dimensions_.width)));
    else if (text_.find('\n') != std::string::npos)
        rendered = TTF_RenderUTF8_Blended_Wrapped(ttfFont_, text_.c_str(), white, 0);
    else
        rendered = TTF_RenderUTF8_Blended(ttfFont_, text_.c_str(), white);
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);

    Image image;
    if (rgba && SDL_LockSurface(rgba) == 0) {
        image.width = rgba->w;
        image.height = rgba->h;
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        image.rgba.resize(row * static_cast<size_t>(rgba->h));
        // Copied row by row, because a surface's pitch may be larger than its width times 4 while
        // the image's rows are packed.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image.rgba.data() + row * static_cast<size_t>(y),
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y,
                        row);
        SDL_UnlockSurface(rgba);
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (!image.empty()) ttfTexture_ = Engine::get().renderer().createTexture(image);

    const float texW = ttfTexture_ ? static_cast<float>(ttfTexture_->getPixelsWide()) : 0;
    const float texH = ttfTexture_ ? static_cast<float>(ttfTexture_->getPixelsHigh()) : 0;
    // Each side is chosen by itself: dimensions of 200 by 0 with a texture of 150 by 30 give a box
    // of 200 by 30.
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : texW,
                        dimensions_.height > 0 ? dimensions_.height : texH));
}

void Label::draw(RenderQueue& queue, const Affine& worldTransform, float opacity) {
    const Color3B& c = getColor();
    // Clamped before the cast, as a value outside the byte's range would be undefined; adding 0.5
    // rounds, so 0.5 gives 128.
    const Color4B color(c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f));
    const float z = getGlobalZOrder();
    if (bmFont_) {
        for (const Glyph& g : glyphs_)
            pushQuad(queue, bmPage_.get(), worldTransform, g.x, g.y, g.w, g.h, g.u0, g.v0, g.u1, g.v1, color,
                     z);
        return;
    }
    if (!ttfTexture_) return;
    // The rendered text sits at the top of the label's box, placed across it by the alignment.
    const Size& box = getContentSize();
    const float w = static_cast<float>(ttfTexture_->getPixelsWide());
    const float h = static_cast<float>(ttfTexture_->getPixelsHigh());
    // In a box 200 wide, centered text of 150 starts at x = 25. Text taller than its box keeps its
    // top in place and hangs out below: height 30 in a box of 20 gives y = -10.
    const float x = (box.width - w) * alignFactor(align_);
    pushQuad(queue, ttfTexture_.get(), worldTransform, x, box.height - h, w, h, 0, 0, 1, 1, color, z);
}

}  // namespace engine
