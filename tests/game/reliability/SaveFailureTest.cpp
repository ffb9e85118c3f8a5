// The saved game when its file cannot be written, when the file and the store come from different saves,
// and when the file is damaged: the player is told, the store on disk never gets ahead of the file, the
// run goes on, and nothing is thrown away without a copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/DataFile.h"
#include "game/outcomes/OutcomeFixture.h"
#include "model/SavedGame.h"
#include "support/TempDir.h"

using outcomes::OutcomeTest;

namespace {

const engine::Vec2 kContinueButton(400, 120);

// The store as the disk holds it, not as the running game holds it in memory.
int storedOnDisk(const std::string& dataDir, const char* key) {
    return engine::Settings(engine::Engine::settingsFilePath(dataDir)).getIntegerForKey(key);
}

}  // namespace

TEST_F(OutcomeTest, ASaveThatCannotBeWrittenIsToldAndTheStoreOnDiskStaysWithTheFile) {
    app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    Save save;
    save.level = 3;
    save.utilityFinished = 2;
    save.lives = 2;
    storeSave(save);
    openLevel();
    ASSERT_EQ(scene->progress.gameLevel, 3);

    // Something else now sits where the saved game is written.
    std::filesystem::remove(saveFilePath());
    std::filesystem::create_directories(saveFilePath() + "/inside");
    testing::internal::CaptureStderr();
    completeLevel();
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_NE(told.find("the game could not be saved"), std::string::npos) << told;
    EXPECT_NE(told.find(saveFilePath()), std::string::npos) << "says where: " << told;
    EXPECT_EQ(app.stage().notices().shownText(), "The game could not be saved");
    EXPECT_EQ(storedOnDisk(app.dataDir(), "game_level"), 3) << "the store on disk is not moved ahead";
    EXPECT_EQ(storedOnDisk(app.dataDir(), "utility_level_finished"), 2);

    // A flush for something else later still keeps the saved game's keys where the file is.
    setStored("control_method", 1);
    EXPECT_EQ(storedOnDisk(app.dataDir(), "game_level"), 3);
    EXPECT_EQ(storedOnDisk(app.dataDir(), "control_method"), 1);

    // The run goes on from the save that could not be written.
    EXPECT_EQ(nextStage(), "4");
    EXPECT_EQ(scene->progress.gameLevel, 4);
    EXPECT_EQ(scene->progress.countLife, 3);

    // Once the file can be written again, the next save puts file and store on disk together.
    std::filesystem::remove_all(saveFilePath());
    completeLevel();
    EXPECT_EQ(fileValue("game_level"), 5);
    EXPECT_EQ(storedOnDisk(app.dataDir(), "game_level"), 5);
}

TEST_F(OutcomeTest, ASaveCutShortBetweenFileAndStoreContinuesFromTheFile) {
    // The file of the save that completed level 4 was written; the process died before the store's flush.
    Save save;
    save.level = 4;
    save.utilityFinished = 3;
    save.score = 700;
    storeSave(save);
    engine::ValueMap file = savedFile();
    file["game_level"] = engine::Value(5);
    file["utility_level_finished"] = engine::Value(4);
    file["count_life"] = engine::Value(3);
    ASSERT_TRUE(engine::plist::writeFile(file, saveFilePath()));

    app.launch();
    // The start card reads the store: it already shows the file's level.
    ASSERT_EQ(startFromMenu(kContinueButton), "5");
    EXPECT_EQ(scene->progress.gameLevel, 5);
    EXPECT_EQ(scene->progress.utilityLevelFinished, 4);
    EXPECT_EQ(scene->progress.countLife, 3);
    EXPECT_EQ(scene->progress.gameScore, 700);
    EXPECT_EQ(storedOnDisk(app.dataDir(), "game_level"), 5) << "the store was brought in line with the file";
}

struct DamagedSave {
    const char* name;
    void (*plant)(const std::string& path);
    bool keptAsCopy;  // the damaged content is kept beside it (a regular file)
};

const DamagedSave kDamagedSaves[] = {
    {"NotAPropertyList", [](const std::string& p) { std::ofstream(p) << "<plist><dict><key>gam"; }, true},
    {"Directory", [](const std::string& p) { std::filesystem::create_directories(p); }, false},
    {"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
};

class DamagedSaveTest : public OutcomeTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DamagedSaveTest, IsKeptBesideToldAndContinuedFromTheNewGameValues) {
    Save save;
    save.level = 6;
    storeSave(save);
    std::filesystem::remove(saveFilePath());
    GetParam().plant(saveFilePath());

    testing::internal::CaptureStderr();
    openLevel();
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(scene->progress.gameLevel, 6);
    EXPECT_EQ(scene->progress.countLife, 2);
    EXPECT_EQ(scene->progress.usableBombNumber, 1);
    const std::string kept = saveFilePath() + engine::DataFile::kDamagedSuffix;
    EXPECT_NE(told.find(saveFilePath()), std::string::npos) << told;
    EXPECT_NE(told.find(kept), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "one line: " << told;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept)));
    if (GetParam().keptAsCopy) {
        EXPECT_EQ(torvek::test::TempDir::read(kept), "<plist><dict><key>gam");
    }

    // The next save writes a whole file in its place.
    scene->handlePlayerDie();
    EXPECT_EQ(fileValue("game_level"), 6);
    EXPECT_EQ(fileValue("count_life"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest, ::testing::ValuesIn(kDamagedSaves),
                         [](const auto& info) { return std::string(info.param.name); });
