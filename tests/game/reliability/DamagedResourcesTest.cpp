// Every sprite sheet, picture, font, sound and the first level's file, missing or cut short: the app still
// starts, the menu and a level run, and frames keep coming. A level without its file plays as an empty level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ResourceMirror.h"
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "support/TestApp.h"

namespace {

using torvek::test::ResourceMirror;
using Damage = ResourceMirror::Damage;

struct DamagedResource {
    std::string name;
    Damage how;
};

void PrintTo(const DamagedResource& r, std::ostream* os) {
    *os << torvek::test::damageName(r.how) << " " << r.name;
}

bool isSound(const std::string& name) {
    const auto ends = [&](const char* ext) {
        const std::string e(ext);
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".wav") || ends(".mp3") || ends(".ogg");
}

// The files the game reads at start and in a fresh game's first level. The other 99 level files are read
// the same way as the first; the licence text is never read.
std::vector<DamagedResource> damagedResources(bool sounds) {
    std::vector<DamagedResource> cases;
    for (const std::string& name : ResourceMirror::realFiles()) {
        if (name.rfind("GameLevel/", 0) == 0 && name != "GameLevel/GameLevel1.plist") continue;
        if (name.find("LICENSE") != std::string::npos || isSound(name) != sounds) continue;
        for (Damage how : {Damage::Missing, Damage::Truncated}) cases.push_back({name, how});
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<DamagedResource>& info) {
    std::string name = std::string(torvek::test::damageName(info.param.how)) + "_";
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class DamagedResourceTest : public testing::TestWithParam<DamagedResource> {};

TEST_P(DamagedResourceTest, MenuAndLevelStillRun) {
    ResourceMirror mirror;
    ASSERT_TRUE(mirror.damage(GetParam().name, GetParam().how));
    torvek::test::TestAppOptions options;
    options.resourceRoot = mirror.root();
    torvek::test::TestApp app(options);
    app.launch();
    app.step(30);
    ASSERT_NE(app.runningScene(), nullptr) << "no menu";

    app.app()->services().levelScreen.closeLevel();
    engine::RefPtr<engine::Scene> level = GameScene::createScene(app.app()->services());
    ASSERT_NE(app.level(), nullptr);
    engine::RefPtr<GameScene> game(app.level());
    app.stage().replaceScene(level.get());
    app.step(2);
    const uint64_t framesBefore = app.stage().getFrameCount();
    app.press(engine::KeyCode::Right);
    app.step(20);
    app.key(engine::KeyCode::Space);
    app.release(engine::KeyCode::Right);
    app.press(engine::KeyCode::Up);
    app.stepSeconds(4.5f);
    app.release(engine::KeyCode::Up);
    EXPECT_EQ(app.stage().getFrameCount() - framesBefore, 20u + 270u);

    if (GetParam().name == "GameLevel/GameLevel1.plist") {
        EXPECT_TRUE(game->level.enemies.empty());
        EXPECT_NE(game->level.door, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedResourceTest, testing::ValuesIn(damagedResources(false)), caseName);

// A level file whose numbers are far out of range still builds a playable level in bounded work.
struct LevelValues {
    const char* name;
    const char* value;  // every key of the level file holds it
    size_t mostEnemies;
};

void PrintTo(const LevelValues& v, std::ostream* os) {
    *os << v.name;
}

class LevelValuesTest : public testing::TestWithParam<LevelValues> {};

TEST_P(LevelValuesTest, LevelIsBuiltAndPlays) {
    std::string entries;
    for (const char* key :
         {"max_brick_quantity", "utility_type", "zindle_quantity", "skivo_quantity", "mulpo_quantity",
          "ruzzet_quantity", "wispen_quantity", "fendle_quantity", "pass_quantity"})
        entries += std::string("<key>") + key + "</key>" + GetParam().value;
    ResourceMirror mirror;
    ASSERT_TRUE(
        mirror.replace("GameLevel/GameLevel1.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>"));
    torvek::test::TestAppOptions options;
    options.resourceRoot = mirror.root();
    torvek::test::TestApp app(options);
    app.launch(TorvekApp::levelFirstScene());
    GameScene* game = app.level();
    ASSERT_NE(game, nullptr);
    EXPECT_LE(game->level.enemies.size(), GetParam().mostEnemies);
    ASSERT_NE(game->level.door, nullptr);
    app.stepSeconds(2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelValuesTest,
    testing::Values(LevelValues{"Huge", "<integer>2147483647</integer>", 7 * 64},
                    LevelValues{"HugeAsText", "<string>99999999999999999999</string>", 7 * 64},
                    LevelValues{"MostNegative", "<integer>-2147483648</integer>", 0},
                    LevelValues{"NotNumbers", "<string>many</string>", 0}),
    [](const testing::TestParamInfo<LevelValues>& info) { return std::string(info.param.name); });

// Sounds are read by the real mixer only (tests otherwise record what is played), so they are played
// through it directly.
class DamagedSoundTest : public testing::TestWithParam<DamagedResource> {};

TEST_P(DamagedSoundTest, PlaysAsSilence) {
    ResourceMirror mirror;
    ASSERT_TRUE(mirror.damage(GetParam().name, GetParam().how));
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Files files(mirror.root());
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::open(files);
    if (!audio) GTEST_SKIP() << "no audio device: " << SDL_GetError();
    const std::string& name = GetParam().name;
    if (GetParam().how == Damage::Missing) {
        EXPECT_FALSE(audio->canDecode(name));
    }
    audio->preloadEffect(name);
    audio->playEffect(name, false, 1.0f, 0.0f, 1.0f);
    audio->playEffect(name, true, 1.5f, -0.5f, 0.5f);
    audio->playBackgroundMusic(name, true);
    SDL_Delay(20);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
}

INSTANTIATE_TEST_SUITE_P(Sounds, DamagedSoundTest, testing::ValuesIn(damagedResources(true)), caseName);

}  // namespace
