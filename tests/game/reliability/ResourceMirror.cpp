/*
 * Fills a temporary folder with symbolic links to the real resources, then swaps single links for
 * damaged or new content. The constructor links every path that realFiles() lists; damage() works
 * out the remaining bytes and hands them to replace(), except for a missing file, which is only
 * removed. A link is always removed before its path is written, which keeps the real files
 * unchanged.
 */
#include "ResourceMirror.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace torvek::test {

namespace fs = std::filesystem;

ResourceMirror::ResourceMirror() {
    // With an empty root the targets below would be relative paths, and the links would land in
    // the current directory.
    if (root().empty()) return;
    const fs::path real(TORVEK_RESOURCE_DIR);
    for (const std::string& name : realFiles()) {
        const fs::path target = fs::path(root()) / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        fs::create_symlink(real / name, target, ec);
    }
}

bool ResourceMirror::damage(const std::string& name, Damage how) {
    const fs::path path = fs::path(root()) / name;
    std::string content;
    // Empty needs no branch, as content is already empty. Halving rounds down: 5 bytes leave 2.
    if (how == Damage::Truncated) {
        std::ifstream in(fs::path(TORVEK_RESOURCE_DIR) / name, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        content.resize(content.size() / 2);
    }
    std::error_code ec;
    fs::remove(path, ec);
    if (how == Damage::Missing) return !fs::exists(path);
    return replace(name, content);
}

bool ResourceMirror::replace(const std::string& name, const std::string& content) {
    const fs::path path = fs::path(root()) / name;
    std::error_code ec;
    // Opening the link itself for writing would follow it and truncate the real resource.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> ResourceMirror::realFiles() {
    std::vector<std::string> names;
    const fs::path real(TORVEK_RESOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(real)) {
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), real).string());
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

const char* damageName(ResourceMirror::Damage how) {
    switch (how) {
        case ResourceMirror::Damage::Missing:
            return "Missing";
        case ResourceMirror::Damage::Truncated:
            return "Truncated";
        case ResourceMirror::Damage::Empty:
            return "Empty";
    }
    return "";
}

}  // namespace torvek::test
