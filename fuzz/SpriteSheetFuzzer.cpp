// Any bytes as a sprite sheet beside a real page: every frame the loader keeps lies inside its page.
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzWorld.h"
#include "engine/formats/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"

namespace {

// Each pointer member is built from members above it. Members are destroyed in reverse order, so
// the frame cache goes before the texture cache, and both before the files and the renderer.
struct Loader {
    std::string root;
    engine::NullRenderer renderer;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::FrameCache> frames;
};

Loader* loader = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A static local lives until the process exits, so the pointer kept in loader stays valid for
    // each input.
    static Loader l;
    l.root = torvek::fuzz::makeTempDir();
    for (const char* page : {"newBtn.png", "GameFont.png"}) {
        std::filesystem::create_symlink(std::filesystem::path(TORVEK_RESOURCE_DIR) / page,
                                        std::filesystem::path(l.root) / page);
    }
    l.files = std::make_unique<engine::Files>(l.root, torvek::fuzz::makeTempDir());
    l.textures = std::make_unique<engine::TextureCache>(*l.files, l.renderer);
    l.frames = std::make_unique<engine::FrameCache>(*l.files, *l.textures);
    loader = &l;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (!torvek::fuzz::writeBytes(loader->root + "/sheet.plist", data, size)) return 0;
    engine::FrameCache& frames = *loader->frames;
    // The cache is shared by all inputs. Without this, frames of an earlier sheet would break the
    // count checks below.
    frames.clear();
    const bool loaded = frames.addSpriteFramesWithFile("sheet.plist");
    require(loaded || frames.getFrameCount() == 0, "a sheet that failed to load added frames");

    // Parses the same bytes again, apart from the loader, to learn which names to look up.
    const engine::Value sheet(engine::plist::parse(std::string(reinterpret_cast<const char*>(data), size)));
    size_t seen = 0;
    for (const auto& entry : sheet["frames"].asMap()) {
        const engine::SpriteFrame* frame = frames.getSpriteFrameByName(entry.first);
        // The loader may drop an entry; only the kept ones are checked and counted.
        if (!frame) continue;
        ++seen;
        const engine::Texture* page = frame->getTexture();
        require(page != nullptr, "a frame without a page");
        const engine::Rect& r = frame->getRect();
        require(r.size.width > 0 && r.size.height > 0, "a frame without area");
        // Touching the edge is allowed: on a page 100 pixels wide, x 90 with width 10 passes and
        // width 11 fails.
        require(r.origin.x >= 0 && r.origin.y >= 0 &&
                    r.origin.x + r.size.width <= static_cast<float>(page->getPixelsWide()) &&
                    r.origin.y + r.size.height <= static_cast<float>(page->getPixelsHigh()),
                "a frame outside its page");
    }
    // Each kept frame was found under a name in the sheet, so a larger count means one came from
    // elsewhere.
    require(seen == frames.getFrameCount(), "frames that the sheet does not name");
    return 0;
}
