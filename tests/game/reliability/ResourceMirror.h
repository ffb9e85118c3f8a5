#pragma once

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace torvek::test {

// A copy of the game's resources in a temporary folder, made of links to the real files, in which single
// files can be damaged without touching the real ones. Removed when destroyed.
class ResourceMirror {
  public:
    enum class Damage { Missing, Truncated, Empty };

    ResourceMirror();
    ResourceMirror(const ResourceMirror&) = delete;
    ResourceMirror& operator=(const ResourceMirror&) = delete;

    const std::string& root() const { return dir_.path(); }
    // Damages one resource, named relative to the root ("MainGame.plist", "fonts/font_number.fnt").
    // A truncated file keeps the first half of its bytes.
    bool damage(const std::string& name, Damage how);
    // Replaces one resource with `content`.
    bool replace(const std::string& name, const std::string& content);

    // Every resource file, relative to the root, in a stable order.
    static std::vector<std::string> realFiles();

  private:
    TempDir dir_;
};

const char* damageName(ResourceMirror::Damage how);

}  // namespace torvek::test
