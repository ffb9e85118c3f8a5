// Any bytes as the settings store's file: the store loads what it can, and what it then writes loads back
// to the same entries.
#include <string>

#include "FuzzWorld.h"
#include "engine/storage/Settings.h"

namespace {

std::string storePath;

std::map<std::string, int> plainEntries(const engine::Settings& store) {
    std::map<std::string, int> out;
    for (const auto& [key, value] : store.values())
        if (torvek::fuzz::isPlainXmlText(key)) out.emplace(key, value);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    storePath = torvek::fuzz::makeTempDir() + "/settings.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (!torvek::fuzz::writeBytes(storePath, data, size)) return 0;
    engine::Settings store(storePath);
    const int level = store.getIntegerForKey("game_level");
    store.setIntegerForKey("game_level", level == 0 ? 1 : level);
    store.setIntegerForKey("is_save_game", 1);
    require(store.flush(), "the store could not be written");
    const engine::Settings reloaded(storePath);
    require(plainEntries(reloaded) == plainEntries(store),
            "the store read back differs from what was written");
    require(reloaded.getIntegerForKey("is_save_game") == 1, "a written entry was lost");
    return 0;
}
