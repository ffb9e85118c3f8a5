#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"

namespace {

constexpr const char* kSaveFileName = "game_data.plist";
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 100;
constexpr int kMaxUsableBombs = 10;
constexpr int kMaxBlastLength = 15;

std::string saveFilePath() {
    return engine::Engine::get().files().getWritablePath() + kSaveFileName;
}

// A stored number, or `fallback` when the entry is missing or is not a number.
int readStoredInt(const engine::ValueMap& dict, const char* key, int fallback) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    const engine::Value& v = it->second;
    if (v.getType() == engine::Value::Type::Integer) return v.asInt();
    if (v.getType() == engine::Value::Type::String) {
        const std::string s = v.asString();
        if (s == "0") return 0;
        int n = v.asInt();
        return n != 0 ? n : fallback;
    }
    return fallback;
}

bool readStoredFlag(const engine::ValueMap& dict, const char* key, bool fallback) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    return readStoredInt(dict, key, fallback ? 1 : 0) == 1;
}

}  // namespace

void GameScene::resetNewGame() {
    gameLevel = 1;
    utilityLevelFinished = 0;
    gameScore = 0;
    countLife = 2;
    usableBombNumber = 1;
    bombExplodingLength = 1;
    isPlayerSpeedUp = false;
    isThroughWall = false;
    isThroughBomb = false;
    isControlBomb = false;
    isNonExploding = false;
}

void GameScene::loadSavedGameProperty() {
    engine::Settings& store = engine::Engine::get().settings();
    // A stored level outside the game's range is read as the nearest level, so a damaged store still
    // continues a playable level.
    gameLevel = std::clamp(store.getIntegerForKey("game_level"), kFirstLevel, kLastLevel);
    utilityLevelFinished = store.getIntegerForKey("utility_level_finished");

    // A missing or damaged file falls back to the new-game values entry by entry (zeros would leave the
    // player without a bomb to lay); values outside what the game can produce are brought into range.
    const engine::ValueMap dict = engine::plist::readFile(saveFilePath());
    gameScore = std::max(0, readStoredInt(dict, "game_score", 0));
    countLife = std::max(0, readStoredInt(dict, "count_life", 2));
    usableBombNumber = std::clamp(readStoredInt(dict, "usable_bomb_number", 1), 1, kMaxUsableBombs);
    bombExplodingLength = std::clamp(readStoredInt(dict, "bomb_expolding_length", 1), 1, kMaxBlastLength);
    isPlayerSpeedUp = readStoredFlag(dict, "is_player_speed_up", false);
    isThroughWall = readStoredFlag(dict, "is_though_wall", false);
    isThroughBomb = readStoredFlag(dict, "is_though_bomb", false);
    isControlBomb = readStoredFlag(dict, "is_control_bomb", false);
    isNonExploding = readStoredFlag(dict, "is_non_exploding", false);
}

void GameScene::saveGame() {
    engine::ValueMap dict;
    dict["game_score"] = engine::Value(gameScore);
    dict["count_life"] = engine::Value(countLife);
    dict["usable_bomb_number"] = engine::Value(usableBombNumber);
    dict["bomb_expolding_length"] = engine::Value(bombExplodingLength);
    dict["is_player_speed_up"] = engine::Value(isPlayerSpeedUp ? 1 : 0);
    dict["is_though_wall"] = engine::Value(isThroughWall ? 1 : 0);
    dict["is_though_bomb"] = engine::Value(isThroughBomb ? 1 : 0);
    dict["is_control_bomb"] = engine::Value(isControlBomb ? 1 : 0);
    dict["is_non_exploding"] = engine::Value(isNonExploding ? 1 : 0);
    engine::plist::writeFile(dict, saveFilePath());

    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey("is_save_game", 1);
    store.setIntegerForKey("game_level", gameLevel);
    store.setIntegerForKey("utility_level_finished", utilityLevelFinished);
    store.flush();
}
