// Any bytes as the values of the callbacks the game registers on the bridge, in any order and number, over
// a level (running, waiting for the full-screen ad after a death, or with the out-of-lives offer up) and over
// the menu's rating request.
//
// Input: one byte that picks the state, then up to kMaxRecords records of [callback byte][length byte]
// [value]; a callback byte with its top bit set takes all the remaining bytes as its value.
//
// The level and the menu are built once, side by side in one scene, and every input starts from the same
// state: the level's own step is held (nothing moves between inputs), and what an input changed (the flags
// the answers set, the timers they started, the store, the rating request) is put back afterwards. Fewer
// records than the shortest timer an answer starts keep the level from being replaced within one input.
#include <algorithm>
#include <map>
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "ui/MenuScene.h"

namespace {

constexpr const char* kCallbacks[] = {"isCanShowAdFullScreen", "adFullCloseHandle", "getRewardFromAd",
                                      "callBackRequestGame"};
constexpr int kMaxRecords = 10;

struct World {
    engine::RefPtr<engine::Scene> scene;
    GameScene* game = nullptr;
    MenuScene* menu = nullptr;
    std::map<std::string, int> store;
    int lives = 0;
};
// Kept to the end of the process (never destroyed: the engine it belongs to is not either).
World& world = *new World();

void build() {
    engine::Settings& settings = engine::Engine::get().settings();
    settings.setIntegerForKey("is_save_game", 0);
    settings.setIntegerForKey("IS_ENABLE_SHOW_RATE_GAME", 0);
    settings.setIntegerForKey("COUNT_PLAY_GAME", 6);
    world.scene = torvek::fuzz::openLevel(world.game);
    torvek::fuzz::require(world.game != nullptr, "no game scene");
    // The menu sends its rating request as it is built; its answer comes to this layer.
    engine::RefPtr<MenuScene> menu = MenuScene::create(torvek::fuzz::app().services());
    torvek::fuzz::require(menu != nullptr, "no menu");
    world.menu = menu.get();
    world.scene->addChild(menu.get());
    world.game->initLifeRewardRequest();
    world.game->level.isPauseGame = true;
    torvek::fuzz::show(world.scene.get());
    torvek::fuzz::step(1);
    world.store = settings.values();
    world.lives = world.game->progress.countLife;
}

void restore() {
    GameScene& game = *world.game;
    game.stopAllActions();
    game.isWaitingAdClose = false;
    game.isGoNextLevel = false;
    game.progress.countLife = world.lives;
    AppServices& services = torvek::fuzz::app().services();
    services.session.isGameOver = false;
    services.levelScreen.running = &game;
    engine::Settings& settings = engine::Engine::get().settings();
    for (const auto& [key, value] : world.store) settings.setIntegerForKey(key, value);
    world.menu->handleRequestRateGame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    torvek::fuzz::installEngine("");
    torvek::fuzz::quietDataFiles();
    build();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::Stage& stage = engine::Engine::get().stage();
    if (stage.getRunningScene() != world.scene.get() || stage.isInTransition()) {
        torvek::fuzz::clearStage();
        build();
    }
    restore();
    switch (data[0] % 3) {
        case 1:  // waiting for the full-screen ad after a death
            world.game->showAdAndReplay();
            break;
        case 2:  // the out-of-lives offer is up
            world.game->progress.countLife = 0;
            break;
        default:
            break;
    }
    engine::Bridge& bridge = engine::Engine::get().bridge();
    size_t at = 1;
    for (int record = 0; record < kMaxRecords && at + 2 <= size; ++record) {
        const char* name = kCallbacks[data[at] % 4];
        const size_t rest = size - at - 2;
        const size_t length = (data[at] & 0x80) ? rest : std::min<size_t>(data[at + 1], rest);
        bridge.call(name, std::string(reinterpret_cast<const char*>(data + at + 2), length));
        at += 2 + length;
        torvek::fuzz::step(1);
    }
    torvek::fuzz::step(1);
    return 0;
}
