// Any bytes as the saved game while the store says a game is saved: the level starts from whatever the file
// held, with values the game can play, and a later save writes a readable file again.
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    torvek::fuzz::installEngine("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    engine::Engine& e = engine::Engine::get();
    const std::string path = e.files().getWritablePath() + "game_data.plist";
    if (!torvek::fuzz::writeBytes(path, data, size)) return 0;
    // The level and the power-up bookkeeping come from the store; the first byte varies them too.
    const int level = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    e.settings().setIntegerForKey("is_save_game", 1);
    e.settings().setIntegerForKey("game_level", level);
    e.settings().setIntegerForKey("utility_level_finished", -level);

    GameScene::clearInstance();
    engine::RefPtr<engine::Scene> scene = GameScene::createScene();
    GameScene* game = GameScene::instance;
    require(game != nullptr, "no game scene");
    require(game->progress.gameLevel >= 1 && game->progress.gameLevel <= 100, "a level outside the game");
    require(game->progress.countLife >= 0 && game->progress.gameScore >= 0, "negative lives or score");
    require(game->progress.usableBombNumber >= 1 && game->progress.bombExplodingLength >= 1,
            "a player who cannot lay a bomb");
    torvek::fuzz::show(scene.get());
    torvek::fuzz::step(2);
    game->saveGame();
    const engine::ValueMap saved = engine::plist::readFile(path);
    require(saved.size() == 9, "the save did not write its nine entries");
    torvek::fuzz::clearStage();
    return 0;
}
