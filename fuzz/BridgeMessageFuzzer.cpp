// Any bytes as the values of the callbacks the game registers on the bridge, in any order and number, over
// a running level (the ad and reward answers) or the menu (the rating answer).
//
// Input: one byte that picks the screen and its state, then records of [callback byte][length byte][value];
// a callback byte with its top bit set takes all the remaining bytes as its value.
#include <algorithm>
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "ui/MenuScene.h"

namespace {

constexpr const char* kCallbacks[] = {"isCanShowAdFullScreen", "adFullCloseHandle", "getRewardFromAd",
                                      "callBackRequestGame"};

engine::RefPtr<engine::Scene> buildScreen(uint8_t choice) {
    engine::Settings& settings = engine::Engine::get().settings();
    settings.setIntegerForKey("is_save_game", 0);
    if (choice & 1) {
        settings.setIntegerForKey("IS_ENABLE_SHOW_RATE_GAME", 0);
        settings.setIntegerForKey("COUNT_PLAY_GAME", 6 + (choice >> 1));
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<MenuScene> menu = MenuScene::create();
        if (menu) scene->addChild(menu.get());
        return scene;
    }
    GameScene::clearInstance();
    engine::RefPtr<engine::Scene> scene = GameScene::createScene();
    GameScene* game = GameScene::instance;
    switch ((choice >> 1) % 3) {
        case 1:  // waiting for the full-screen ad after a death
            game->showAdAndReplay();
            break;
        case 2:  // the out-of-lives offer is up
            game->progress.countLife = 0;
            game->initLifeRewardRequest();
            break;
        default:
            break;
    }
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    torvek::fuzz::installEngine("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::RefPtr<engine::Scene> scene = buildScreen(data[0]);
    torvek::fuzz::show(scene.get());
    torvek::fuzz::step(1);
    engine::Bridge& bridge = engine::Engine::get().bridge();
    size_t at = 1;
    while (at + 2 <= size) {
        const char* name = kCallbacks[data[at] % 4];
        const size_t rest = size - at - 2;
        const size_t length = (data[at] & 0x80) ? rest : std::min<size_t>(data[at + 1], rest);
        bridge.call(name, std::string(reinterpret_cast<const char*>(data + at + 2), length));
        at += 2 + length;
        torvek::fuzz::step(1);
    }
    torvek::fuzz::step(12, 0.25f);
    torvek::fuzz::clearStage();
    return 0;
}
