#include "model/SavedGame.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"
#include "model/Texts.h"

namespace {

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 100;
constexpr int kMaxUsableBombs = 10;
constexpr int kMaxBlastLength = 15;
constexpr const char* kNoticeNotSaved = N_("The game could not be saved");
constexpr const char* kNoticeResumedFromFile = N_("The settings were damaged: Continue goes on at level %s");

// A save of this run whose file could not be written, for the store it belongs to (0: none).
struct UnsavedGame {
    uint64_t storeId = 0;
    GameProgress progress;
};
UnsavedGame unsaved;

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

// Every entry is read as text (integers, reals, booleans and strings alike) and converted; nothing when the
// entry is missing or its text is no number.
std::optional<int> storedInt(const engine::ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    int value = 0;
    if (!integerOfText(it->second.asString(), value)) return std::nullopt;
    return value;
}

bool storedFlag(const engine::ValueMap& dict, const char* key) {
    return storedInt(dict, key).value_or(0) == 1;
}

engine::ValueMap fileDictionary(const GameProgress& p) {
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
    // The file's own copy of the store's levels: what makes the pair load as one save.
    dict[storedKey::kGameLevel] = engine::Value(p.gameLevel);
    dict[storedKey::kUtilityLevelFinished] = engine::Value(p.utilityLevelFinished);
    return dict;
}

engine::ValueMap readFileOrTell(const std::string& path) {
    engine::ValueMap dict;
    std::string why;
    if (engine::plist::readFile(path, dict, &why) == engine::plist::FileState::Damaged)
        engine::DataFile::tell(
            engine::DataFile::keepDamaged(path, why, "the saved game continues from the new-game values"));
    return dict;
}

}  // namespace

std::string SavedGame::filePath() {
    const std::string dir = engine::Engine::get().files().getWritablePath();
    return dir.empty() ? "" : dir + savedGameEntry::kFileName;
}

bool SavedGame::exists() {
    return engine::Engine::get().settings().getIntegerForKey(storedKey::kIsSaveGame) == 1;
}

int SavedGame::levelToPlay() {
    return exists() ? engine::Engine::get().settings().getIntegerForKey(storedKey::kGameLevel) : 1;
}

void SavedGame::reset(GameProgress& progress) {
    progress = GameProgress{};
}

GameProgress SavedGame::read(const engine::Settings& store, const std::string& path) {
    using namespace savedGameEntry;
    const engine::ValueMap dict = path.empty() ? engine::ValueMap() : readFileOrTell(path);
    GameProgress p;
    // A stored level outside the game's range is read as the nearest level, so a damaged store still
    // continues a playable level.
    const std::optional<int> fileLevel = storedInt(dict, storedKey::kGameLevel);
    const std::optional<int> fileUtilityLevel = storedInt(dict, storedKey::kUtilityLevelFinished);
    p.gameLevel = std::clamp(fileLevel.value_or(store.getIntegerForKey(storedKey::kGameLevel)), kFirstLevel,
                             kLastLevel);
    p.utilityLevelFinished =
        fileUtilityLevel.value_or(store.getIntegerForKey(storedKey::kUtilityLevelFinished));
    // Missing or damaged entries fall back to the new-game values one by one (zeros would leave the player
    // without a bomb to lay); values outside what the game can produce are brought into range.
    p.gameScore = std::max(0, storedInt(dict, kGameScore).value_or(0));
    p.countLife = std::max(0, storedInt(dict, kCountLife).value_or(2));
    p.usableBombNumber = std::clamp(storedInt(dict, kUsableBombNumber).value_or(1), 1, kMaxUsableBombs);
    p.bombExplodingLength = std::clamp(storedInt(dict, kBombExplodingLength).value_or(1), 1, kMaxBlastLength);
    p.isPlayerSpeedUp = storedFlag(dict, kIsPlayerSpeedUp);
    p.isThroughWall = storedFlag(dict, kIsThroughWall);
    p.isThroughBomb = storedFlag(dict, kIsThroughBomb);
    p.isControlBomb = storedFlag(dict, kIsControlBomb);
    p.isNonExploding = storedFlag(dict, kIsNonExploding);
    return p;
}

void SavedGame::load(GameProgress& progress) {
    const engine::Settings& store = engine::Engine::get().settings();
    progress = unsaved.storeId == store.id() ? unsaved.progress : read(store, filePath());
}

bool SavedGame::save(const GameProgress& p) {
    engine::Engine& e = engine::Engine::get();
    engine::Settings& store = e.settings();
    const std::string path = filePath();
    std::string why;
    const bool written = !path.empty() && engine::plist::writeFile(fileDictionary(p), path, &why);
    store.setIntegerForKey(storedKey::kIsSaveGame, 1);
    store.setIntegerForKey(storedKey::kGameLevel, p.gameLevel);
    store.setIntegerForKey(storedKey::kUtilityLevelFinished, p.utilityLevelFinished);
    if (written) {
        store.releaseHeldKeys();
        unsaved = {};
    } else {
        // The run goes on from this save; on disk the store stays with the file it matches.
        store.holdKeys({storedKey::kIsSaveGame, storedKey::kGameLevel, storedKey::kUtilityLevelFinished});
        unsaved = {store.id(), p};
        if (!path.empty()) {
            engine::DataFile::tell("the game could not be saved: " + why);
            e.stage().notices().post(kNoticeNotSaved);
        }
    }
    store.flush();
    return written;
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

void SavedGame::repairStore() {
    engine::Settings& store = engine::Engine::get().settings();
    const bool flagged = store.getIntegerForKey(storedKey::kIsSaveGame) == 1;
    // A damaged store lost the flag with everything else; the saved-game file holds its own levels, so it
    // still tells what Continue goes on with.
    if (!flagged && !store.wasDamaged()) return;
    const std::string path = filePath();
    if (path.empty()) return;
    const engine::ValueMap dict = readFileOrTell(path);
    const std::optional<int> level = storedInt(dict, storedKey::kGameLevel);
    const std::optional<int> utilityLevel = storedInt(dict, storedKey::kUtilityLevelFinished);
    if (!level || !utilityLevel) return;
    if (flagged && *level == store.getIntegerForKey(storedKey::kGameLevel) &&
        *utilityLevel == store.getIntegerForKey(storedKey::kUtilityLevelFinished))
        return;
    store.setIntegerForKey(storedKey::kIsSaveGame, 1);
    store.setIntegerForKey(storedKey::kGameLevel, *level);
    store.setIntegerForKey(storedKey::kUtilityLevelFinished, *utilityLevel);
    store.flush();
    if (!flagged) {
        const std::string shownLevel = std::to_string(std::clamp(*level, kFirstLevel, kLastLevel));
        engine::DataFile::tell("the saved game in " + path + " continues from level " + shownLevel);
        engine::Engine::get().stage().notices().post(texts::trWith(kNoticeResumedFromFile, shownLevel));
    }
}
