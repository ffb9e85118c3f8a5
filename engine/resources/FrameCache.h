#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

class Files;
class TextureCache;

// Named sprite frames from sprite-sheet plists. A sheet is a plist dictionary:
//   frames:   { "<name>.png": { x, y, width, height } ... }   (pixels, top-left origin in the page)
//   metadata: { textureFileName: "<page>.png" }              (page beside the plist)
// Frames that lie outside their page or have no positive size are skipped.
class FrameCache {
  public:
    FrameCache(Files& files, TextureCache& textures);

    // Loads a sheet once; false when the sheet or its page cannot be read (no frame is added then).
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Loads several sheets as addSpriteFramesWithFile would one after the other (a frame name that comes
    // again takes the later sheet's frame), reading them and decoding their pages side by side on worker
    // threads; each page becomes a texture as soon as it is decoded. Returns how many could not be loaded.
    int addSpriteFramesWithFiles(const std::vector<std::string>& plistNames);
    // Parses sheet text whose page is already a texture (fuzzing, tests). Returns the number of frames added.
    int addSpriteFramesFromData(const std::string& plistText, Texture* page);
    // The frame, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& plistName) const;
    size_t getFrameCount() const { return frames_.size(); }
    void clear();

  private:
    // A sheet, parsed, and the name of its page; false when it cannot be read. Safe on any thread.
    bool readSheet(const std::string& plistName, Value& sheet, std::string& pagePath) const;
    // Adds the frames of a parsed sheet; returns how many.
    int addFrames(const Value& sheet, Texture* page);

    Files& files_;
    TextureCache& textures_;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> sheets_;
};

}  // namespace engine
