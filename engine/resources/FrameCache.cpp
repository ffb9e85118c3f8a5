/*
 * Turns sprite-sheet plists into named rectangles of texture pages, skipping sheets already
 * loaded. A sheet's text gives the path of its page, the page becomes a texture, and only then are
 * the frames built and the sheet marked as loaded. The batch load does this in three passes: it
 * reads the sheets, decodes the missing pages, then makes textures and frames in list order on the
 * calling thread.
 */
#include "engine/resources/FrameCache.h"

#include <SDL.h>

#include <thread>

#include "engine/formats/Plist.h"
#include "engine/render/Image.h"
#include "engine/resources/Files.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

constexpr size_t kMaxSheetBytes = 8u << 20;

// A whole number in [0, limit]; anything else (strings, fractions, out of range) fails.
bool pixel(const Value& v, int64_t limit, int64_t& out) {
    if (v.getType() == Value::Type::Real) {
        const double d = v.asDouble();
        // The range is tested before the cast, since converting a double too large for int64_t is
        // undefined; the negated form also refuses NaN. 12.0 passes, while 12.5 casts to 12 and is
        // refused.
        if (!(d >= 0 && d <= static_cast<double>(limit)) || d != static_cast<double>(static_cast<int64_t>(d)))
            return false;
    } else if (v.getType() != Value::Type::Integer) {
        return false;
    }
    out = v.asInt64();
    return out >= 0 && out <= limit;
}

}  // namespace

FrameCache::FrameCache(Files& files, TextureCache& textures) : files_(files), textures_(textures) {}

bool FrameCache::readSheet(const std::string& plistName, std::string& text, std::string& pagePath) const {
    if (!files_.readFile(plistName, text, kMaxSheetBytes)) return false;
    const Value sheet(plist::parse(text));
    const std::string pageName = sheet["metadata"]["textureFileName"].asString();
    if (pageName.empty()) return false;
    // "ui/a.plist" naming the page "a.png" gives "ui/a.png".
    const size_t slash = plistName.find_last_of('/');
    pagePath = (slash == std::string::npos ? "" : plistName.substr(0, slash + 1)) + pageName;
    return true;
}

bool FrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (isSheetLoaded(plistName)) return true;
    std::string text, pagePath;
    if (!readSheet(plistName, text, pagePath)) return false;
    Texture* page = textures_.addImage(pagePath);
    if (!page) return false;
    addSpriteFramesFromData(text, page);
    // Marked only once the page exists, so a sheet that failed can be tried again.
    sheets_[plistName] = true;
    return true;
}

int FrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plistNames) {
    struct Sheet {
        bool wanted = false;  // not loaded yet, and readable
        bool decode = false;  // its page is not a texture yet
        std::string text, pagePath;
        Image page;
    };
    // Sized once: the workers hold references to the elements, which a growing vector would
    // invalidate.
    std::vector<Sheet> sheets(plistNames.size());
    for (size_t i = 0; i < plistNames.size(); ++i) {
        Sheet& s = sheets[i];
        if (isSheetLoaded(plistNames[i])) continue;
        s.wanted = readSheet(plistNames[i], s.text, s.pagePath);
        s.decode = s.wanted && !textures_.get(s.pagePath);
    }
    // Inflating the pages is most of the work: each goes on a thread of its own where there are threads
    // (a browser without shared memory has none).
    auto decode = [this](Sheet& s) { s.decode = TextureCache::decodeFile(files_, s.pagePath, s.page); };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    for (Sheet& s : sheets) {
        if (s.decode) decode(s);
    }
#else
    std::vector<std::thread> workers;
    for (Sheet& s : sheets) {
        // SDL keeps a failed decode's message per thread; it goes with the thread.
        if (s.decode)
            workers.emplace_back([&decode, &s] {
                decode(s);
                SDL_TLSCleanup();
            });
    }
    // The next pass reads the decode flags and images the workers write, so all of them must have
    // ended first.
    for (std::thread& w : workers) w.join();
#endif

    int failed = 0;
    for (size_t i = 0; i < plistNames.size(); ++i) {
        Sheet& s = sheets[i];
        // The list may name a sheet twice; the second entry is skipped here and not counted as
        // failed.
        if (isSheetLoaded(plistNames[i])) continue;
        // Asked again because an earlier sheet in this list may share the page and have just made
        // its texture.
        Texture* page = s.wanted ? textures_.get(s.pagePath) : nullptr;
        if (!page && s.decode) page = textures_.addImage(s.page, s.pagePath);
        if (!page) {
            ++failed;
            continue;
        }
        addSpriteFramesFromData(s.text, page);
        sheets_[plistNames[i]] = true;
    }
    return failed;
}

int FrameCache::addSpriteFramesFromData(const std::string& plistText, Texture* page) {
    if (!page) return 0;
    const Value sheet(plist::parse(plistText));
    const int64_t pageW = page->getPixelsWide(), pageH = page->getPixelsHigh();
    int added = 0;
    for (const auto& [name, frame] : sheet["frames"].asMap()) {
        int64_t x, y, w, h;
        if (!pixel(frame["x"], pageW, x) || !pixel(frame["y"], pageH, y) ||
            !pixel(frame["width"], pageW, w) || !pixel(frame["height"], pageH, h))
            continue;
        // Each value fits the page by itself, but the sums may not: on a page 1024 wide, x = 1000
        // and w = 100 reach 1100, and the frame is skipped.
        if (w == 0 || h == 0 || x + w > pageW || y + h > pageH) continue;
        frames_[name] = SpriteFrame::create(
            RefPtr<Texture>(page),
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
        ++added;
    }
    return added;
}

// The cache keeps its reference; a caller that needs the frame beyond clear() must hold one of its
// own.
SpriteFrame* FrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

bool FrameCache::isSheetLoaded(const std::string& plistName) const {
    return sheets_.count(plistName) != 0;
}

// Both maps must go together: with sheets_ left filled, a later load would report success and add
// no frames.
void FrameCache::clear() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
