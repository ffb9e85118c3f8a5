// Any bytes as the saved game while the store says a game is saved: the level continues from whatever the
// file held, with values the game can play, and a later save writes a readable file again. One game scene
// is built for the whole run and each input is loaded into it.
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "model/SavedGame.h"

namespace {

GameScene* game = nullptr;
std::string savePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    torvek::fuzz::installEngine("");
    torvek::fuzz::quietDataFiles();
    engine::Engine& e = engine::Engine::get();
    savePath = e.files().getWritablePath() + "game_data.plist";
    e.settings().setIntegerForKey("is_save_game", 0);
    // Kept to the end of the process (never destroyed: the engine it belongs to is not either).
    engine::Scene* scene = torvek::fuzz::openLevel(game).detach();
    torvek::fuzz::require(game != nullptr, "no game scene");
    torvek::fuzz::show(scene);
    torvek::fuzz::step(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (!torvek::fuzz::writeBytes(savePath, data, size)) return 0;
    // The level and the power-up bookkeeping come from the store too; the first byte varies them.
    engine::Settings& store = engine::Engine::get().settings();
    const int level = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    store.setIntegerForKey("is_save_game", 1);
    store.setIntegerForKey("game_level", level);
    store.setIntegerForKey("utility_level_finished", -level);

    SavedGame::load(game->progress);
    require(game->progress.gameLevel >= 1 && game->progress.gameLevel <= 100, "a level outside the game");
    require(game->progress.countLife >= 0 && game->progress.gameScore >= 0, "negative lives or score");
    require(game->progress.usableBombNumber >= 1 && game->progress.bombExplodingLength >= 1,
            "a player who cannot lay a bomb");
    torvek::fuzz::step(1);

    SavedGame::save(game->progress);
    const engine::ValueMap saved = engine::plist::readFile(savePath);
    require(saved.size() == 11, "the save did not write its eleven entries");
    require(saved.at("game_level").asInt() == game->progress.gameLevel,
            "the save's level is not the level played");
    return 0;
}
