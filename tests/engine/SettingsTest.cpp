/*
 * Exercises an integer store backed by a property list file: values are set in memory, flush
 * writes them out, and a second Settings built on the same path shows what reached the disk.
 * Damaged, missing and wrongly typed input must lead to an empty or smaller store instead of a
 * failure. The tests that touch files each make their own TempDir, so nothing stored by one is
 * seen by another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/formats/Plist.h"
#include "engine/storage/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using engine::Settings;
using engine::Value;
using engine::ValueMap;
using torvek::test::TempDir;

TEST(SettingsTest, AbsentKeysReadAsDefaultAndValuesSurviveAFlush) {
    TempDir dir;
    const std::string path = dir.path("settings.plist");
    {
        Settings s(path);
        EXPECT_EQ(s.getIntegerForKey("COUNT_PLAY_GAME"), 0);
        EXPECT_EQ(s.getIntegerForKey("COUNT_PLAY_GAME", 5), 5);
        EXPECT_FALSE(s.hasKey("COUNT_PLAY_GAME"));
        s.setIntegerForKey("COUNT_PLAY_GAME", 3);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // literal. The next call replaces it, so the reload must show only 12.
        s.setIntegerForKey("level", -2147483647 - 1);
        s.setIntegerForKey("level", 12);
        EXPECT_EQ(s.getIntegerForKey("COUNT_PLAY_GAME", 5), 3);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.getFlushCount(), 1);
    }
    Settings reloaded(path);
    EXPECT_EQ(reloaded.values(), (std::map<std::string, int>{{"COUNT_PLAY_GAME", 3}, {"level", 12}}));
}

TEST(SettingsTest, DamagedFileOrWrongTypedValuesAreIgnored) {
    TempDir dir;
    // The length is passed because the text begins with a zero byte, where construction from a
    // plain C string would stop and leave an empty file.
    const std::string garbage = dir.write("garbage.plist", std::string("\x00\xff<plist><dict><key>", 19));
    EXPECT_TRUE(Settings(garbage).values().empty());
    EXPECT_TRUE(Settings(dir.path("absent.plist")).values().empty());

    const std::string mixed = dir.path("mixed.plist");
    // Only integers that fit an int are taken. Text "7" is not parsed, 2.5 is not truncated, true
    // does not become 1, and 2^40 is dropped instead of being cut to 32 bits.
    ASSERT_TRUE(engine::plist::writeFile(ValueMap{{"good", Value(4)},
                                                  {"min", Value(-2147483647 - 1)},
                                                  {"text", Value("7")},
                                                  {"real", Value(2.5)},
                                                  {"flag", Value(true)},
                                                  {"nested", Value(ValueMap{{"a", Value(1)}})},
                                                  {"huge", Value(int64_t{1} << 40)}},
                                         mixed));
    EXPECT_EQ(Settings(mixed).values(), (std::map<std::string, int>{{"good", 4}, {"min", -2147483647 - 1}}));
}

TEST(SettingsTest, ADamagedStoreIsKeptBesideAndToldOnce) {
    TempDir dir;
    const std::string path = dir.write("settings.plist", "<plist><dict><key>is_save_game</key><integer>1");
    // Capture has to start before the constructor runs, since loading the file is what prints the
    // message.
    testing::internal::CaptureStderr();
    Settings store(path);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.values().empty()) << "the store starts empty, as a first run does";
    EXPECT_EQ(TempDir::read(path + ".damaged"), "<plist><dict><key>is_save_game</key><integer>1");
    EXPECT_EQ(told, "torvek: " + path + " is not a property list dictionary; it is kept as " + path +
                        ".damaged; the game starts with empty settings\n");
    // The next flush writes a whole store; the copy stays.
    store.setIntegerForKey("game_level", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(Settings(path).getIntegerForKey("game_level"), 3);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

TEST(SettingsTest, FlushReplacesTheFileAtomically) {
    TempDir dir;
    const std::string path = dir.path("settings.plist");
    Settings s(path);
    s.setIntegerForKey("a", 1);
    ASSERT_TRUE(s.flush());
    const std::string first = TempDir::read(path);

    // A flush that cannot write its temporary (a full disk) fails and leaves the stored file as it was.
    s.setIntegerForKey("a", 2);
    {
        torvek::test::FileSizeLimit full(16);
        EXPECT_FALSE(s.flush());
    }
    // The store in memory holds 2 while the file still holds 1, so the later flush has something
    // left to write.
    EXPECT_EQ(TempDir::read(path), first);
    EXPECT_EQ(Settings(path).getIntegerForKey("a"), 1);

    EXPECT_TRUE(s.flush());
    // Only settings.plist may remain in the directory; a forgotten temporary would make the count
    // 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary left";
    EXPECT_EQ(Settings(path).getIntegerForKey("a"), 2);
    // The failed flush counts too: one success, one failure, one retry.
    EXPECT_EQ(s.getFlushCount(), 3);
}

TEST(SettingsTest, InMemoryStoreFlushesWithoutAFile) {
    Settings s;
    s.setIntegerForKey("x", 9);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.getIntegerForKey("x"), 9);
}
