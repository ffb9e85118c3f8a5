/*
 * Checks how a game's progress is read from and written to two places: the settings store, which
 * holds the level numbers and the flag that a save exists, and a plist file, which holds what the
 * player carries. The load cases write a file text and store keys, call the load and compare the
 * result as one flat value. The other tests save a progress and load it back, and open a level
 * with the flag cleared to show that a leftover file is then ignored.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "OutcomeFixture.h"
#include "model/SavedGame.h"

using outcomes::OutcomeTest;

namespace {

// Wraps ready-made key and value elements in the smallest plist document. The entries go in
// unescaped, so they must already be well-formed.
std::string plistWith(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// The flags hold 0, 1 and 2 on purpose: a flag counts as set only when its value is 1, so the wall
// entry with 2 must load as false.
const std::string kFullSave = plistWith(
    "<key>game_score</key><integer>4200</integer>"
    "<key>count_life</key><integer>3</integer>"
    "<key>usable_bomb_number</key><integer>4</integer>"
    "<key>bomb_expolding_length</key><integer>5</integer>"
    "<key>is_player_speed_up</key><integer>1</integer>"
    "<key>is_though_wall</key><integer>2</integer>"
    "<key>is_though_bomb</key><integer>1</integer>"
    "<key>is_control_bomb</key><integer>0</integer>"
    "<key>is_non_exploding</key><integer>1</integer>");

// The same values written as text, as a hand-edited or older file may hold them.
const std::string kTextSave = plistWith(
    "<key>game_score</key><string>4200</string>"
    "<key>count_life</key><string>3</string>"
    "<key>usable_bomb_number</key><string>4</string>"
    "<key>bomb_expolding_length</key><string>5</string>"
    "<key>is_player_speed_up</key><string>1</string>"
    "<key>is_though_wall</key><string>2</string>"
    "<key>is_though_bomb</key><string>1</string>"
    "<key>is_control_bomb</key><string>0</string>"
    "<key>is_non_exploding</key><string>1</string>");

// The same values in other types: every entry is read as text and converted, a real to its integer part.
const std::string kOtherTypesSave = plistWith(
    "<key>game_score</key><real>4200.9</real>"
    "<key>count_life</key><real>3</real>"
    "<key>usable_bomb_number</key><string>4.5</string>"
    "<key>bomb_expolding_length</key><real>5.99</real>"
    "<key>is_player_speed_up</key><true/>"
    "<key>is_though_wall</key><false/>"
    "<key>is_though_bomb</key><real>1.0</real>"
    "<key>is_control_bomb</key><real>0.7</real>"
    "<key>is_non_exploding</key><string>1</string>");

// Reals that convert outside what the game produces are held to the same ranges as integers.
const std::string kRealsOutOfRangeSave = plistWith(
    "<key>game_score</key><real>-7.5</real>"
    "<key>count_life</key><real>-0.5</real>"
    "<key>usable_bomb_number</key><real>99.9</real>"
    "<key>bomb_expolding_length</key><real>0.4</real>"
    "<key>is_player_speed_up</key><real>1.9</real>"
    "<key>is_though_wall</key><real>-1</real>"
    "<key>is_though_bomb</key><real>2</real>"
    "<key>is_control_bomb</key><string>true</string>"
    "<key>is_non_exploding</key><real>1e300</real>");

// A flat copy of the progress fields, so that one comparison covers them together and a failure
// prints them all. The finished utility level is not part of it, which is why the tests check that
// one separately.
struct Loaded {
    int level, score, lives, bombs, length;
    bool speed, wall, throughBomb, control, proof;
    bool operator==(const Loaded& o) const {
        return level == o.level && score == o.score && lives == o.lives && bombs == o.bombs &&
               length == o.length && speed == o.speed && wall == o.wall && throughBomb == o.throughBomb &&
               control == o.control && proof == o.proof;
    }
};

// The flags print as five digits in the order of the fields; the full save gives "flags 10101".
std::ostream& operator<<(std::ostream& os, const Loaded& l) {
    return os << "level " << l.level << " score " << l.score << " lives " << l.lives << " bombs " << l.bombs
              << " length " << l.length << " flags " << l.speed << l.wall << l.throughBomb << l.control
              << l.proof;
}

// Filled by position, so the order here must match the fields of Loaded. Two swapped flags would
// still compile and only show as a wrong comparison.
Loaded loadedFrom(const GameProgress& p) {
    return {p.gameLevel,       p.gameScore,     p.countLife,     p.usableBombNumber, p.bombExplodingLength,
            p.isPlayerSpeedUp, p.isThroughWall, p.isThroughBomb, p.isControlBomb,    p.isNonExploding};
}

struct LoadCase {
    const char* name;
    const char* fileText;  // null: no file at all
    // Goes into the store, not into the file text; the texts above carry no level.
    int storedLevel;
    Loaded want;
};

// Shows the case by its name in test output.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Level 6 comes from the store key that the cases set, the rest from the file.
constexpr Loaded kFromFullSave{6, 4200, 3, 4, 5, true, false, true, false, true};

class LoadTest : public OutcomeTest, public ::testing::WithParamInterface<LoadCase> {};

// The flag must be 1 for the file to count at all, and the finished level is 5 in every case so
// that it cannot be confused with the stored levels 0, 6 and 250.
TEST_P(LoadTest, ReadsTheStoreAndTheFile) {
    const LoadCase& c = GetParam();
    if (c.fileText) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load reads it.
        std::ofstream(saveFilePath()) << c.fileText;
    }
    setStored("is_save_game", 1);
    setStored("game_level", c.storedLevel);
    setStored("utility_level_finished", 5);

    GameProgress game;
    SavedGame::load(game);

    EXPECT_EQ(loadedFrom(game), c.want);
    EXPECT_EQ(game.utilityLevelFinished, 5);
    // In the cases with levels 0 and 250 the progress gets 1 and 100, while the store must keep
    // the number it had.
    EXPECT_EQ(stored("game_level"), c.storedLevel) << "loading writes nothing back";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"OnlyOneMeansTrue", kFullSave.c_str(), 6, kFromFullSave},
        LoadCase{"ValuesAsText", kTextSave.c_str(), 6, kFromFullSave},
        LoadCase{"ValuesOfOtherTypes", kOtherTypesSave.c_str(), 6, kFromFullSave},
        LoadCase{"RealsHeldToTheirRange",
                 kRealsOutOfRangeSave.c_str(),
                 6,
                 {6, 0, 0, 10, 1, true, false, false, true, false}},
        LoadCase{
            "MissingFileGivesNewGameValues", nullptr, 6, {6, 0, 2, 1, 1, false, false, false, false, false}},
        LoadCase{"DamagedFileGivesNewGameValues",
                 "<?xml version=\"1.0\"?><plist><dict><key>game_sc",
                 6,
                 {6, 0, 2, 1, 1, false, false, false, false, false}},
        LoadCase{
            "LevelBelowTheRange", kFullSave.c_str(), 0, {1, 4200, 3, 4, 5, true, false, true, false, true}},
        LoadCase{"LevelAboveTheRange",
                 kFullSave.c_str(),
                 250,
                 {100, 4200, 3, 4, 5, true, false, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, SaveWritesTheFileWithItsOwnCopyOfTheLevelsThenTheStoreAndLoadsBackTheSame) {
    GameProgress game;
    game.gameLevel = 12;
    game.utilityLevelFinished = 11;
    game.gameScore = 31337;
    game.countLife = 4;
    game.usableBombNumber = 3;
    game.bombExplodingLength = 6;
    game.isPlayerSpeedUp = true;
    game.isControlBomb = true;
    SavedGame::save(game);

    EXPECT_EQ(stored("is_save_game"), 1);
    EXPECT_EQ(stored("game_level"), 12);
    EXPECT_EQ(stored("utility_level_finished"), 11);
    std::ifstream in(saveFilePath());
    std::stringstream text;
    text << in.rdbuf();
    size_t integers = 0;
    // Counts the tags in the raw text, because the parsed map alone would not show an entry
    // written as another type or a key written twice.
    for (size_t at = text.str().find("<integer>"); at != std::string::npos;
         at = text.str().find("<integer>", at + 1))
        ++integers;
    // The nine entries the player carries, and the file's copy of the two levels of the store.
    EXPECT_EQ(integers, 11u);
    EXPECT_EQ(savedFile().size(), 11u);
    EXPECT_EQ(savedFile().at("game_level").asInt(), 12);
    EXPECT_EQ(savedFile().at("utility_level_finished").asInt(), 11);

    GameProgress next;
    SavedGame::load(next);
    // The flags left unset above are compared too, so a flag written under another one's key would
    // be noticed.
    EXPECT_EQ(loadedFrom(next), loadedFrom(game));
    EXPECT_EQ(next.utilityLevelFinished, 11);
}

TEST_F(OutcomeTest, FreshGameIgnoresAnOldSaveFile) {
    Save save;
    save.level = 40;
    save.score = 99999;
    save.lives = 7;
    save.bombs = 6;
    storeSave(save);
    // Must come after storeSave, which writes the store's keys as well; only the file of the old
    // game is meant to remain.
    setStored("is_save_game", 0);
    setStored("game_level", 1);
    openLevel();
    EXPECT_EQ(loadedFrom(scene->progress), (Loaded{1, 0, 2, 1, 1, false, false, false, false, false}));
    EXPECT_EQ(fileValue("game_score"), 99999) << "the old file stays until the next save";
}

}  // namespace
