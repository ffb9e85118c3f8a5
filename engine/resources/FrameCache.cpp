#include "engine/resources/FrameCache.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/formats/Plist.h"
#include "engine/render/Renderer.h"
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

bool FrameCache::readSheet(const std::string& plistName, Value& sheet, std::string& pagePath) const {
    std::string text;
    if (!files_.readFile(plistName, text, kMaxSheetBytes)) return false;
    sheet = Value(plist::parse(text));
    const std::string pageName = sheet["metadata"]["textureFileName"].asString();
    if (pageName.empty()) return false;
    const size_t slash = plistName.find_last_of('/');
    pagePath = (slash == std::string::npos ? "" : plistName.substr(0, slash + 1)) + pageName;
    return true;
}

bool FrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addSpriteFramesWithFiles({plistName}) == 0;
}

int FrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plistNames) {
    struct Sheet {
        bool wanted = false;  // not loaded yet
        bool read = false;    // its plist was read and names a page
        bool decoded = false;
        Value sheet;
        std::string pagePath;
        std::unique_ptr<PreparedImage> page;
    };
    std::vector<Sheet> sheets(plistNames.size());
    for (size_t i = 0; i < plistNames.size(); ++i) sheets[i].wanted = !isSheetLoaded(plistNames[i]);
    // Reading the sheet, inflating its page and preparing it for the renderer are most of the work: each
    // sheet goes on a thread of its own where there are threads (a browser without shared memory has none).
    // The workers touch nothing shared: whether a page is a texture already is seen on this thread, when it
    // is made one.
    auto prepare = [this, &plistNames, &sheets](size_t i) {
        Sheet& s = sheets[i];
        s.read = readSheet(plistNames[i], s.sheet, s.pagePath);
        if (s.read) s.page = textures_.prepare(s.pagePath);
        s.decoded = s.page != nullptr;
    };
    // On this thread: each page becomes a texture as soon as it is decoded (while the others still decode),
    // and the frames are added once every page is in, in the order given, so that a frame name that comes
    // again takes the later sheet's frame.
    std::vector<Texture*> pages(sheets.size(), nullptr);
    auto makePage = [&](size_t i) {
        Sheet& s = sheets[i];
        if (!s.wanted || !s.read) return;
        pages[i] = textures_.get(s.pagePath);
        if (!pages[i] && s.decoded) pages[i] = textures_.addPrepared(std::move(s.page), s.pagePath);
        s.page = nullptr;
    };
    const size_t wanted = static_cast<size_t>(
        std::count_if(sheets.begin(), sheets.end(), [](const Sheet& s) { return s.wanted; }));
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const bool threaded = false;
    (void)wanted;
#else
    // A single sheet is loaded on this thread.
    const bool threaded = wanted > 1;
#endif
    if (!threaded) {
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (sheets[i].wanted) prepare(i);
            makePage(i);
        }
    }
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (threaded) {
        std::mutex mutex;
        std::condition_variable ready;
        std::vector<size_t> decoded;  // sheets whose worker is done, in the order they ended
        std::vector<std::thread> workers;
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (!sheets[i].wanted) continue;
            // SDL keeps a failed decode's message per thread; it goes with the thread.
            workers.emplace_back([&, i] {
                prepare(i);
                SDL_TLSCleanup();
                std::lock_guard<std::mutex> lock(mutex);
                decoded.push_back(i);
                ready.notify_one();
            });
        }
        for (size_t made = 0; made < wanted;) {
            std::vector<size_t> batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [&] { return !decoded.empty(); });
                batch.swap(decoded);
            }
            for (size_t i : batch) makePage(i);
            made += batch.size();
        }
        for (std::thread& w : workers) w.join();
    }
#endif
    int failed = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i].wanted || isSheetLoaded(plistNames[i])) continue;
        if (!pages[i]) {
            ++failed;
            continue;
        }
        addFrames(sheets[i].sheet, pages[i]);
        sheets_[plistNames[i]] = true;
    }
    return failed;
}

int FrameCache::addSpriteFramesFromData(const std::string& plistText, Texture* page) {
    return page ? addFrames(Value(plist::parse(plistText)), page) : 0;
}

int FrameCache::addFrames(const Value& sheet, Texture* page) {
    const Value& frames = sheet["frames"];
    const int64_t pageW = page->getPixelsWide(), pageH = page->getPixelsHigh();
    int added = 0;
    for (const auto& [name, frame] : frames.asMap()) {
        int64_t x, y, w, h;
        if (!pixel(frame["x"], pageW, x) || !pixel(frame["y"], pageH, y) ||
            !pixel(frame["width"], pageW, w) || !pixel(frame["height"], pageH, h))
            continue;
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
