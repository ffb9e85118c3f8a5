// Any bytes as the settings store's file: the store loads what it can, and what it then writes loads back
// to exactly the same entries. The first bytes also name a key that is set: taken, it reads back; refused
// (not text a file can hold), it is not kept.
#include <algorithm>
#include <string>

#include "FuzzWorld.h"
#include "engine/formats/Plist.h"
#include "engine/storage/Settings.h"

namespace {

std::string storePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    storePath = torvek::fuzz::makeTempDir() + "/settings.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (!torvek::fuzz::writeBytes(storePath, data, size)) return 0;
    engine::Settings store(storePath);
    const std::string key(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
    store.setIntegerForKey(key, 7);
    require(store.hasKey(key) == engine::plist::isXmlText(key), "a key was taken or refused wrongly");
    const int level = store.getIntegerForKey("game_level");
    store.setIntegerForKey("game_level", level == 0 ? 1 : level);
    store.setIntegerForKey("is_save_game", 1);
    require(store.flush(), "the store could not be written");
    const engine::Settings reloaded(storePath);
    require(reloaded.values() == store.values(), "the store read back differs from what was written");
    require(reloaded.getIntegerForKey("is_save_game") == 1, "a written entry was lost");
    return 0;
}
