#include "game/SavedGame.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/storage/Settings.h"
#include "game/StoredKeys.h"

namespace {

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 100;
constexpr int kMaxUsableBombs = 10;
constexpr int kMaxBlastLength = 15;

std::string saveFilePath() {
    return engine::Engine::get().files().getWritablePath() + savedGameEntry::kFileName;
}

// The text of an entry as an integer: a number's integer part (cut toward zero and held to the int range),
// and the words "true" and "false" as 1 and 0; false when the text is neither.
bool integerOfText(const std::string& text, int& out) {
    if (text == "true" || text == "false") {
        out = text == "true" ? 1 : 0;
        return true;
    }
    // strtod in the C locale the game runs in; the whole text must be the number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isnan(number)) return false;
    number = std::trunc(number);
    out = number >= INT_MAX ? INT_MAX : number <= INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}

// Every entry is read as text (integers, reals, booleans and strings alike) and converted; `fallback` when
// the entry is missing or its text is no number.
int readStoredInt(const engine::ValueMap& dict, const char* key, int fallback) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    int value = 0;
    return integerOfText(it->second.asString(), value) ? value : fallback;
}

bool readStoredFlag(const engine::ValueMap& dict, const char* key, bool fallback) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    return readStoredInt(dict, key, fallback ? 1 : 0) == 1;
}

}  // namespace

bool SavedGame::exists() {
    return engine::Engine::get().settings().getIntegerForKey(storedKey::kIsSaveGame) == 1;
}

int SavedGame::levelToPlay() {
    return exists() ? engine::Engine::get().settings().getIntegerForKey(storedKey::kGameLevel) : 1;
}

void SavedGame::reset(GameProgress& progress) {
    progress = GameProgress{};
}

void SavedGame::load(GameProgress& p) {
    engine::Settings& store = engine::Engine::get().settings();
    // A stored level outside the game's range is read as the nearest level, so a damaged store still
    // continues a playable level.
    p.gameLevel = std::clamp(store.getIntegerForKey(storedKey::kGameLevel), kFirstLevel, kLastLevel);
    p.utilityLevelFinished = store.getIntegerForKey(storedKey::kUtilityLevelFinished);

    // A missing or damaged file falls back to the new-game values entry by entry (zeros would leave the
    // player without a bomb to lay); values outside what the game can produce are brought into range.
    using namespace savedGameEntry;
    const engine::ValueMap dict = engine::plist::readFile(saveFilePath());
    p.gameScore = std::max(0, readStoredInt(dict, kGameScore, 0));
    p.countLife = std::max(0, readStoredInt(dict, kCountLife, 2));
    p.usableBombNumber = std::clamp(readStoredInt(dict, kUsableBombNumber, 1), 1, kMaxUsableBombs);
    p.bombExplodingLength = std::clamp(readStoredInt(dict, kBombExplodingLength, 1), 1, kMaxBlastLength);
    p.isPlayerSpeedUp = readStoredFlag(dict, kIsPlayerSpeedUp, false);
    p.isThroughWall = readStoredFlag(dict, kIsThroughWall, false);
    p.isThroughBomb = readStoredFlag(dict, kIsThroughBomb, false);
    p.isControlBomb = readStoredFlag(dict, kIsControlBomb, false);
    p.isNonExploding = readStoredFlag(dict, kIsNonExploding, false);
}

void SavedGame::save(const GameProgress& p) {
    using namespace savedGameEntry;
    engine::ValueMap dict;
    dict[kGameScore] = engine::Value(p.gameScore);
    dict[kCountLife] = engine::Value(p.countLife);
    dict[kUsableBombNumber] = engine::Value(p.usableBombNumber);
    dict[kBombExplodingLength] = engine::Value(p.bombExplodingLength);
    dict[kIsPlayerSpeedUp] = engine::Value(p.isPlayerSpeedUp ? 1 : 0);
    dict[kIsThroughWall] = engine::Value(p.isThroughWall ? 1 : 0);
    dict[kIsThroughBomb] = engine::Value(p.isThroughBomb ? 1 : 0);
    dict[kIsControlBomb] = engine::Value(p.isControlBomb ? 1 : 0);
    dict[kIsNonExploding] = engine::Value(p.isNonExploding ? 1 : 0);
    engine::plist::writeFile(dict, saveFilePath());

    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey(storedKey::kIsSaveGame, 1);
    store.setIntegerForKey(storedKey::kGameLevel, p.gameLevel);
    store.setIntegerForKey(storedKey::kUtilityLevelFinished, p.utilityLevelFinished);
    store.flush();
}

void SavedGame::forget() {
    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey(storedKey::kIsSaveGame, 0);
    store.setIntegerForKey(storedKey::kGameLevel, 1);
    store.setIntegerForKey(storedKey::kUtilityLevelFinished, 0);
    store.flush();
}

void SavedGame::clearFlag() {
    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey(storedKey::kIsSaveGame, 0);
    store.flush();
}
