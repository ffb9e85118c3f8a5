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

// Every key the store takes reads back as it was set: spaces only, line breaks, a carriage return, tabs,
// characters that XML escapes, any valid UTF-8. A key the file cannot hold (bytes that are not UTF-8,
// control characters XML has no room for) is refused when it is set, so a flush never writes a file that
// reads back otherwise or is no longer well-formed UTF-8.
TEST(SettingsTest, EveryKeyItTakesReadsBackAndTheOthersAreRefused) {
    const std::string kept[] = {" ",
                                "   ",
                                "\t",
                                "\n",
                                "\r",
                                "a\r\nb",
                                " lead",
                                "trail ",
                                "<&>\"'",
                                "\xc3\xa9t\xc3\xa9",
                                "\xf0\x9f\x92\xa3",
                                "",
                                "]]>"};
    const std::string refused[] = {"\xff",
                                   "a\x80",
                                   "\xc3",
                                   "\xed\xa0\x80" /* surrogate */,
                                   "\xc0\xaf" /* overlong */,
                                   std::string("a\0b", 3),
                                   "\x01",
                                   "\x1b[0m",
                                   "\xef\xbf\xbe" /* not a character */};
    TempDir dir;
    const std::string path = dir.path("settings.plist");
    std::map<std::string, int> want;
    {
        Settings s(path);
        int n = 0;
        for (const std::string& key : kept) {
            s.setIntegerForKey(key, ++n);
            want[key] = n;
        }
        for (const std::string& key : refused) {
            s.setIntegerForKey(key, 99);
            EXPECT_FALSE(s.hasKey(key)) << "refused when set: " << ::testing::PrintToString(key);
        }
        EXPECT_EQ(s.values(), want);
        ASSERT_TRUE(s.flush());
    }
    Settings reloaded(path);
    for (const auto& [key, value] : want)
        EXPECT_EQ(reloaded.getIntegerForKey(key, -1), value) << ::testing::PrintToString(key);
    EXPECT_EQ(reloaded.values(), want);
}

// A store stuffed with unknown keys keeps the program's own and only a small room of the others, so that
// each flush writes a file of a few kilobytes instead of the whole stuffing again.
TEST(SettingsTest, UnknownKeysAreKeptOnlyWithinTheirRoom) {
    TempDir dir;
    const std::string path = dir.path("settings.plist");
    ValueMap stuffed{{"is_save_game", Value(1)}, {"game_level", Value(7)}, {"zzz_last", Value(3)}};
    for (int k = 0; k < 20000; ++k) stuffed.emplace("junk" + std::to_string(k), Value(k));
    ASSERT_TRUE(engine::plist::writeFile(stuffed, path));

    Settings s(path);
    s.setKnownKeys({"is_save_game", "game_level", "control_method"});
    EXPECT_EQ(s.values().size(), 2 + Settings::kMaxOtherKeys);
    EXPECT_LT(std::filesystem::file_size(path), 8u * 1024) << "written at once";
    EXPECT_EQ(s.getIntegerForKey("is_save_game"), 1);
    EXPECT_EQ(s.getIntegerForKey("game_level"), 7);
    EXPECT_TRUE(s.hasKey("junk0")) << "the first others in key order stay";
    s.setIntegerForKey("another", 1);
    EXPECT_FALSE(s.hasKey("another")) << "no room left";
    s.setIntegerForKey("control_method", 1);
    EXPECT_EQ(s.getIntegerForKey("control_method"), 1);
    ASSERT_TRUE(s.flush());
    EXPECT_LT(std::filesystem::file_size(path), 8u * 1024);
    EXPECT_EQ(Settings(path).values(), s.values());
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
