// The desktop game and its data directory: one game per directory, a directory that cannot be written, and
// data files that are not regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "platform/desktop/DataDirectoryLock.h"
#include "platform/desktop/DesktopHost.h"
#include "support/TempDir.h"

using torvek::test::TempDir;

namespace {

// The fixed seed makes runs repeatable. Tests that use run() give the number of frames to play;
// those that call start() and look at the stage themselves pass 0.
DesktopOptions headless(const std::string& dataDir, long frames) {
    DesktopOptions o;
    o.headless = true;
    o.frames = frames;
    o.dataDir = dataDir;
    o.seed = 1;
    return o;
}

// Every entry of a directory with its content ("" for anything but a regular file).
std::set<std::pair<std::string, std::string>> contentsOf(const std::string& dir) {
    // A set does not depend on the order in which the directory lists its entries, so two
    // snapshots can be compared directly. Subdirectories count by name only.
    std::set<std::pair<std::string, std::string>> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        out.emplace(entry.path().filename().string(),
                    entry.is_regular_file() ? TempDir::read(entry.path().string()) : "");
    return out;
}

// The test itself holds the lock in place of a running game. The lock lives until the inner block
// ends, and the last run on the same directory succeeds only because it was released there.
TEST(DataDirectoryTest, ASecondGameOnTheSameDirectoryStopsWithoutTouchingIt) {
    TempDir dir;
    ASSERT_EQ(DesktopHost(headless(dir.path(), 2)).run(), 0) << "a first game leaves its files";
    {
        DataDirectoryLock::Outcome outcome;
        auto running = DataDirectoryLock::take(dir.path(), outcome);
        ASSERT_EQ(outcome, DataDirectoryLock::Outcome::Held) << "the first game let go of the directory";
        // Taken after the lock, so that anything the locking itself leaves in the directory is in
        // both snapshots.
        const auto before = contentsOf(dir.path());

        testing::internal::CaptureStderr();
        EXPECT_NE(DesktopHost(headless(dir.path(), 2)).run(), 0);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("another game is running on the data directory " + dir.path()), std::string::npos)
            << told;
        EXPECT_FALSE(engine::Engine::isInstalled());
        EXPECT_EQ(contentsOf(dir.path()), before);

        // The lock is refused even to the process that already holds it, so two games inside one
        // process are kept apart as well.
        DataDirectoryLock::Outcome second;
        EXPECT_EQ(DataDirectoryLock::take(dir.path(), second), nullptr);
        EXPECT_EQ(second, DataDirectoryLock::Outcome::Busy) << "taking it never waits";
    }
    // Games on other directories are never held back, and the directory is free once its game ended.
    TempDir other;
    EXPECT_EQ(DesktopHost(headless(other.path(), 2)).run(), 0);
    EXPECT_EQ(DesktopHost(headless(dir.path(), 2)).run(), 0);
}

TEST(DataDirectoryTest, ADirectoryThatCannotBeWrittenIsToldOnceAndTheGamePlaysOn) {
    TempDir dir;
    // A data directory that is a file: nothing can ever be created in it.
    const std::string notADirectory = dir.write("torvek-data", "a file");
    // Capturing starts before the host exists and ends after its block, so the text holds
    // everything said during start, play and shutdown. That is what lets the test count how often
    // the line was said.
    testing::internal::CaptureStderr();
    {
        DesktopHost host(headless(notADirectory, 0));
        ASSERT_TRUE(host.start());
        engine::Stage& stage = engine::Engine::get().stage();
        EXPECT_EQ(stage.notices().shownText(), "Nothing can be saved: the data folder cannot be written");
        // Half a second of play gives a repeated message the chance to appear.
        for (int frame = 0; frame < 30; ++frame) stage.step(1.0f / 60.0f);
        // A changed value gives the flush something to write, and the flush has to report the
        // failure to its caller.
        engine::Engine::get().settings().setIntegerForKey("control_method", 1);
        EXPECT_FALSE(engine::Engine::get().settings().flush());
        host.shutDown();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string line = "the data directory " + notADirectory + " cannot be written";
    // The second search starts one character after the first hit. If there was no hit, npos + 1
    // wraps to 0 and the search again finds nothing, so only the first check fails.
    const size_t first = told.find(line);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(line, first + 1), std::string::npos) << "said once: " << told;
    EXPECT_NE(told.find("settings could not be saved"), std::string::npos)
        << "the first failed flush" << told;
    EXPECT_EQ(TempDir::read(notADirectory), "a file");
}

TEST(DataDirectoryTest, ASavedGameTakenUpAfterADamagedStoreIsToldOnScreen) {
    TempDir dir;
    dir.write("settings.plist", "garbage");
    engine::ValueMap saved;
    // The two numbers differ so that the notice shows which one it uses: it names level 7, from
    // game_level, and not 6.
    saved["game_level"] = engine::Value(7);
    saved["utility_level_finished"] = engine::Value(6);
    ASSERT_TRUE(engine::plist::writeFile(saved, dir.path("game_data.plist")));
    testing::internal::CaptureStderr();
    DesktopHost host(headless(dir.path(), 0));
    ASSERT_TRUE(host.start());
    EXPECT_EQ(engine::Engine::get().stage().notices().shownText(),
              "The settings were damaged: Continue goes on at level 7");
    host.shutDown();
    // The text is not checked, but the capture has to be ended before another one can begin.
    testing::internal::GetCapturedStderr();
}

TEST(DataDirectoryTest, AFifoInPlaceOfTheSettingsDoesNotHoldTheFirstFrame) {
    alarm(30);  // a blocking open ends the test here instead of hanging it
    TempDir dir;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and here
    // nobody does.
    ASSERT_EQ(mkfifo(dir.path("settings.plist").c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DesktopHost(headless(dir.path(), 3)).run(), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("settings.plist is a FIFO, not a regular file"), std::string::npos) << told;
    // The FIFO was renamed out of the way, neither read nor replaced by a copy.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path("settings.plist.damaged")));
    // Cancels the alarm, which would otherwise end the process during a later test.
    alarm(0);
}

}  // namespace
