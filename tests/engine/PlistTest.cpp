/*
 * Exercises the plist reader and writer four ways: a round trip through XML text, a hand-written
 * document, a table of damaged inputs, and files on disk. The reader reports failure by returning
 * an empty dictionary, so the damaged cases compare against one instead of expecting an error.
 * sample() feeds both the round trip and the file tests, while wrap() and nestedDicts() build
 * small documents for the damage table. Tests that touch the disk work in a TempDir of their own,
 * and the failing writes also check what remains in that folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "engine/formats/Plist.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace plist = engine::plist;
using torvek::test::TempDir;

namespace {

// The body goes in unescaped, so a case can pass malformed or unexpected elements while the
// declaration and root around them stay valid.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// levels counts the innermost dictionary too, so the loop adds levels - 1 wrappers: 3 gives two
// "k" dictionaries around the one holding "leaf". Building it with a loop keeps the 100000-level
// input from using up the stack here, leaving the depth to the parser alone.
std::string nestedDicts(int levels) {
    std::string open, close;
    for (int i = 1; i < levels; ++i) {
        open += "<dict><key>k</key>";
        close += "</dict>";
    }
    return wrap(open + "<dict><key>leaf</key><integer>1</integer></dict>" + close);
}

// The values are picked to expose lossy conversion. 9007199254740993 is 2^53 + 1, which a double
// cannot hold, so an integer passed through one would come back changed. 0.1 has no exact binary
// form and needs enough digits in the text. The strings hold characters with a special meaning in
// XML and a two-byte UTF-8 letter.
ValueMap sample() {
    ValueMap inner{{"level", Value(7)}, {"name", Value("brick & <rock>")}};
    return ValueMap{
        {"count", Value(42)},
        {"negative", Value(-3)},
        {"big", Value(int64_t{9007199254740993})},
        {"text", Value("quotes \" and ' and \xC3\xA9")},
        {"empty", Value("")},
        {"ratio", Value(0.1)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{{"three", Value(3)}})})},
        {"inner", Value(inner)},
    };
}

}  // namespace

TEST(PlistTest, SerializeThenParseGivesTheSameDictionary) {
    const ValueMap dict = sample();
    const std::string xml = plist::serialize(dict);
    EXPECT_NE(xml.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(xml.find("<integer>42</integer>"), std::string::npos);
    // This pins the writer's spelling, with a space before the slash. The reader must also take
    // the form without it, which the "unknown element" case below uses.
    EXPECT_NE(xml.find("<true />"), std::string::npos);
    EXPECT_EQ(plist::parse(xml), dict);
}

TEST(PlistTest, ReadsHandWrittenApplePlist) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<!-- a comment -->\n"
        "\t<key>rows</key>\n\t<integer> 13 </integer>\n"
        "\t<key>title</key>\n\t<string><![CDATA[a<b]]></string>\n"
        "\t<key>speed</key>\n\t<real>1.5</real>\n"
        "\t<key>tiles</key>\n\t<dict><key>x</key><integer>-1</integer></dict>\n"
        "</dict>\n</plist>\n";
    // Blanks around 13 are ignored, the comment leaves no entry, and the CDATA text keeps its bare
    // less-than sign.
    const ValueMap expected{{"rows", Value(13)},
                            {"title", Value("a<b")},
                            {"speed", Value(1.5)},
                            {"tiles", Value(ValueMap{{"x", Value(-1)}})}};
    EXPECT_EQ(plist::parse(xml), expected);
}

TEST(PlistTest, DamagedInputReadsAsEmptyOrDropsTheBadEntry) {
    const std::string good = plist::serialize(sample());
    std::string garbage;
    // 7919 is odd, so the low byte runs through all 256 values, zero included, before it repeats:
    // 13, 252 and so on. The bytes are the same on each run, so a failure can be reproduced.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) & 0xFF);
    struct Case {
        const char* what;
        std::string input;
        ValueMap expected;
    };
    // Two outcomes are told apart. Damage to the document as a whole gives an empty dictionary,
    // even when a good prefix was already read; a bad value costs only its own entry, so "b"
    // survives a bad "a". A number beyond 64 bits is dropped, not clamped, yet the smallest one
    // must be read although its magnitude is one more than INT64_MAX. Nesting is accepted up to 64
    // levels, and at 65 the outer levels are lost as well.
    const Case cases[] = {
        {"empty", "", {}},
        {"truncated", good.substr(0, good.size() / 2), {}},
        {"cut inside the last tag", good.substr(0, good.size() - 3), {}},
        {"array root", wrap("<array><integer>1</integer></array>"), {}},
        {"string root", wrap("<string>x</string>"), {}},
        {"not a plist", "<html><body>hello</body></html>", {}},
        {"bare dict root", "<dict><key>a</key><integer>1</integer></dict>", {{"a", Value(1)}}},
        {"bad integer",
         wrap("<dict><key>a</key><integer>12x</integer><key>b</key><integer>3</integer></dict>"),
         {{"b", Value(3)}}},
        {"empty integer", wrap("<dict><key>a</key><integer></integer></dict>"), {}},
        {"real in an integer", wrap("<dict><key>a</key><integer>1.5</integer></dict>"), {}},
        {"huge integer", wrap("<dict><key>a</key><integer>99999999999999999999</integer></dict>"), {}},
        {"smallest integer",
         wrap("<dict><key>a</key><integer>-9223372036854775808</integer></dict>"),
         {{"a", Value(INT64_MIN)}}},
        {"bad real", wrap("<dict><key>a</key><real>fast</real></dict>"), {}},
        {"unknown element",
         wrap("<dict><key>a</key><date>2020-01-01</date><key>b</key><true/></dict>"),
         {{"b", Value(true)}}},
        {"key without value",
         wrap("<dict><key>a</key><key>b</key><integer>1</integer><key>c</key></dict>"),
         {{"b", Value(1)}}},
        {"64 levels", nestedDicts(64), plist::parse(nestedDicts(64))},
        {"65 levels", nestedDicts(65), {}},
        {"100000 levels", nestedDicts(100000), {}},
        {"binary garbage", garbage, {}},
        {"garbage after a good prefix", good.substr(0, 200) + garbage, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(plist::parse(c.input), c.expected) << c.what;
    // The 64-level case must really be read, not merely agree with itself.
    const Value deep(plist::parse(nestedDicts(64)));
    const Value* v = &deep;
    // Starting at 1 makes 63 steps down through "k", which ends at the 64th dictionary, the one
    // with "leaf". v points into deep, so deep has to outlive the walk.
    for (int i = 1; i < 64; ++i) v = &(*v)["k"];
    EXPECT_EQ((*v)["leaf"].asInt(), 1);
}

TEST(PlistTest, MissingFileReadsAsEmpty) {
    TempDir dir;
    EXPECT_TRUE(plist::readFile(dir.path("absent.plist")).empty());
    // Without an argument path() is the folder itself: something that exists but is no readable
    // file also gives an empty dictionary.
    EXPECT_TRUE(plist::readFile(dir.path()).empty());
}

TEST(PlistTest, WriteFileReplacesTheTargetAndLeavesNoTemporary) {
    TempDir dir;
    // The old content is no plist, so reading back sample() shows that it was replaced as a whole.
    const std::string path = dir.write("game_data.plist", "old content");
    ASSERT_TRUE(plist::writeFile(sample(), path));
    EXPECT_EQ(plist::readFile(path), sample());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(PlistTest, FailedWriteKeepsThePreviousContent) {
    TempDir dir;
    const ValueMap update{{"score", Value(100)}};
    {
        // The disk is full: the temporary cannot be written.
        const std::string path = dir.write("a.plist", "old a");
        // The opening plist tag alone takes 21 characters, so a limit of 16 stops the write
        // partway. "old a" is written before the limit is set.
        torvek::test::FileSizeLimit full(16);
        std::string why;
        EXPECT_FALSE(plist::writeFile(update, path, &why));
        EXPECT_EQ(TempDir::read(path), "old a");
        // The reason has to contain a path in this folder, so that a reader of the message can
        // tell which file was concerned.
        EXPECT_NE(why.find(dir.path()), std::string::npos) << why;
    }
    {
        // The rename fails: the target is a non-empty directory. The temporary is cleaned up.
        const std::string path = dir.path("b.plist");
        dir.write("b.plist/keep", "x");
        EXPECT_FALSE(plist::writeFile(update, path));
        EXPECT_EQ(TempDir::read(path + "/keep"), "x");
    }
    // No temporary is left behind by either failure.
    std::vector<std::string> names;
    // The iterator does not descend into folders, so "keep" inside b.plist is not counted and
    // exactly two names are expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "left in the folder beside a.plist and b.plist: " << names.size() - 2;
    // A missing parent folder is not created, and an empty path is refused; both are reported by
    // the return value.
    EXPECT_FALSE(plist::writeFile(update, dir.path("missing/c.plist")));
    EXPECT_FALSE(plist::writeFile(update, ""));
}
