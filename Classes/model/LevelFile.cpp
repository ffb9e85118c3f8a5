/*
 * Turns a level number into the quantities a level starts with. read() resolves the path of the
 * level's plist, loads it as a dictionary and converts the entries one by one; an unresolved path
 * leaves the dictionary empty, so every lookup falls through to 0.
 */
#include "model/LevelFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"

namespace {

// A level-file entry read as text and converted to an integer; missing or unreadable reads as 0.
int readLevelInt(const engine::ValueMap& level, const char* key) {
    auto it = level.find(key);
    if (it == level.end()) return 0;
    const std::string text = it->second.asString();
    // Stops at the first character that is not a digit, so "12.7" reads as 12 and "true" as 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

LevelFile LevelFile::read(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "GameLevel/GameLevel%i.plist", level);
    engine::Files& files = engine::Engine::get().files();
    const std::string path = files.fullPathForFilename(name);
    const engine::ValueMap dict = path.empty() ? engine::ValueMap() : engine::plist::readFile(path);

    // The position of a key is its index in enemyQuantity: "skivo_quantity" fills 1, so reordering
    // the keys would swap the counts.
    static const char* const kEnemyKeys[kEnemyKinds] = {
        "zindle_quantity", "skivo_quantity",  "mulpo_quantity", "ruzzet_quantity",
        "wispen_quantity", "fendle_quantity", "pass_quantity"};
    LevelFile file;
    file.maxBrickQuantity = readLevelInt(dict, "max_brick_quantity");
    file.levelUtilityType = readLevelInt(dict, "utility_type");
    for (int kind = 0; kind < kEnemyKinds; ++kind)
        file.enemyQuantity[kind] = readLevelInt(dict, kEnemyKeys[kind]);
    return file;
}
