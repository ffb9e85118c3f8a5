// The settings store's file and the saved game, cut short, empty, of the wrong type or holding numbers out
// of range: the game starts on a playable level with values it can produce, and the arithmetic that follows
// (points, a completed level, a death) stays in range.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "support/TempDir.h"
#include "support/TestApp.h"

namespace {

std::string plistText(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

std::string dictOf(const std::string& entries) {
    return plistText("<dict>" + entries + "</dict>");
}

std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key>" + value;
}

std::string integer(const std::string& text) {
    return "<integer>" + text + "</integer>";
}

std::string saveWithEveryCount(const std::string& value) {
    return dictOf(entry("game_score", value) + entry("count_life", value) +
                  entry("usable_bomb_number", value) + entry("bomb_expolding_length", value));
}

const std::string kSavedLevel3 = entry("is_save_game", integer("1")) + entry("game_level", integer("3")) +
                                 entry("utility_level_finished", integer("2"));
const std::string kGoodSave = saveWithEveryCount(integer("3"));

// What the level must start with; kAny leaves a field unchecked.
constexpr int kAny = INT_MIN;

struct StoredCase {
    const char* name;
    std::string settings;  // the store's file; empty text writes an empty file
    std::string save;      // "game_data.plist"
    int level, lives, bombs, length, score;
};

std::string firstHalf(const std::string& text) {
    return text.substr(0, text.size() / 2);
}

const StoredCase kCases[] = {
    // The store: anything unreadable is an empty store, so a fresh game starts.
    {"StoreTruncated", firstHalf(dictOf(kSavedLevel3)), kGoodSave, 1, 2, 1, 1, 0},
    {"StoreEmpty", "", kGoodSave, 1, 2, 1, 1, 0},
    {"StoreRootIsArray", plistText("<array>" + integer("1") + "</array>"), kGoodSave, 1, 2, 1, 1, 0},
    {"StoreValuesOfWrongType",
     dictOf(entry("is_save_game", "<string>1</string>") + entry("game_level", "<true/>")), kGoodSave, 1, 2, 1,
     1, 0},
    {"StoreLevelHuge",
     dictOf(entry("is_save_game", integer("1")) + entry("game_level", integer("2147483647"))), kGoodSave, 100,
     3, 3, 3, 3},
    {"StoreLevelBeyondInt",
     dictOf(entry("is_save_game", integer("1")) + entry("game_level", integer("99999999999"))), kGoodSave, 1,
     3, 3, 3, 3},
    {"StoreLevelNegative",
     dictOf(entry("is_save_game", integer("1")) + entry("game_level", integer("-5")) +
            entry("utility_level_finished", integer("-2147483648"))),
     kGoodSave, 1, 3, 3, 3, 3},
    {"StoreControlMethodOutOfRange", dictOf(entry("control_method", integer("-3"))), kGoodSave, 1, 2, 1, 1,
     0},
    {"StoreCountersHuge",
     dictOf(kSavedLevel3 + entry("COUNT_PLAY_GAME", integer("2147483647")) +
            entry("game_high_score", integer("2147483647")) +
            entry("game_high_level", integer("-2147483648"))),
     kGoodSave, 3, 3, 3, 3, 3},
    // The saved game while the store says one exists: each unreadable value falls back to a new game's.
    {"SaveTruncated", dictOf(kSavedLevel3), firstHalf(kGoodSave), 3, 2, 1, 1, 0},
    {"SaveEmpty", dictOf(kSavedLevel3), "", 3, 2, 1, 1, 0},
    {"SaveRootIsArray", dictOf(kSavedLevel3), plistText("<array>" + integer("3") + "</array>"), 3, 2, 1, 1,
     0},
    // Text that is no number and a dictionary fall back; a boolean and a real are read as their text.
    {"SaveValuesOfWrongType", dictOf(kSavedLevel3),
     dictOf(entry("game_score", "<string>abc</string>") + entry("count_life", "<true/>") +
            entry("usable_bomb_number", "<dict/>") + entry("bomb_expolding_length", "<real>2.5</real>")),
     3, 1, 1, 2, 0},
    {"SaveNumbersHuge", dictOf(kSavedLevel3), saveWithEveryCount(integer("2147483647")), 3, INT_MAX, kAny,
     kAny, INT_MAX},
    {"SaveNumbersBeyondInt64", dictOf(kSavedLevel3), saveWithEveryCount(integer("99999999999999999999")), 3,
     2, 1, 1, 0},
    {"SaveNumbersNegative", dictOf(kSavedLevel3), saveWithEveryCount(integer("-5")), 3, 0, 1, 1, 0},
    {"SaveNumbersMostNegative", dictOf(kSavedLevel3), saveWithEveryCount(integer("-2147483648")), 3, 0, 1, 1,
     0},
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStoredDataTest : public testing::TestWithParam<StoredCase> {};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// What the game can always hold, whatever it read.
void expectPlayable(const GameScene& game, const char* when) {
    EXPECT_GE(game.progress.gameLevel, 1) << when;
    EXPECT_LE(game.progress.gameLevel, 100) << when;
    EXPECT_GE(game.progress.gameScore, 0) << when;
    EXPECT_GE(game.progress.countLife, -1) << when;
    EXPECT_GE(game.progress.usableBombNumber, 1) << when;
    EXPECT_GE(game.progress.bombExplodingLength, 1) << when;
    EXPECT_TRUE(game.joystick || game.fourDirButton) << when << ": no control to steer with";
}

TEST_P(DamagedStoredDataTest, LevelStartsWithPlayableValues) {
    const StoredCase& c = GetParam();
    // The files are in place before the engine starts, as after an earlier run.
    torvek::test::TempDir data;
    const std::string& dataDir = data.path();
    ASSERT_FALSE(dataDir.empty());
    torvek::test::TestAppOptions options;
    options.dataDir = dataDir;
    writeText(engine::Engine::settingsFilePath(dataDir), c.settings);
    writeText(dataDir + "/game_data.plist", c.save);
    {
        torvek::test::TestApp app(options);
        app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
        app.launch(TorvekApp::levelFirstScene());
        engine::RefPtr<GameScene> first(app.level());
        ASSERT_NE(first, nullptr);
        const auto check = [&](int expected, int actual, const char* field) {
            if (expected != kAny) {
                EXPECT_EQ(actual, expected) << field;
            }
        };
        check(c.level, first->progress.gameLevel, "level");
        check(c.lives, first->progress.countLife, "lives");
        check(c.bombs, first->progress.usableBombNumber, "bombs");
        check(c.length, first->progress.bombExplodingLength, "blast length");
        check(c.score, first->progress.gameScore, "score");
        expectPlayable(*first, "at the start");

        app.step(10);
        first->updateScore(800);
        first->handleCompleteLevel();
        expectPlayable(*first, "after completing the level");

        // The flow goes on to the next level (or the win card after the last one).
        app.stepUntil([&] { return app.level() && app.level() != first.get(); }, 60 * 8);
        if (app.level() && app.level() != first.get()) {
            GameScene* next = app.level();
            app.step(10);
            expectPlayable(*next, "on the next level");
            next->handlePlayerDie();
            expectPlayable(*next, "after a death");
            app.step(30);
        }
        const engine::Settings& store = app.engine().settings();
        EXPECT_GE(store.getIntegerForKey("COUNT_PLAY_GAME"), 0);
        EXPECT_GE(store.getIntegerForKey("game_high_score"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoredDataTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

}  // namespace
