/*
 * Tests how Files maps names to paths under a resource root and a writable folder, and which paths
 * it agrees to read. Lookups take relative names and give full paths; readFile takes either, as
 * long as the path stays inside one of the two folders. The trees hold real files just outside
 * those folders, so a refusal there is not merely a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources/Files.h"
#include "support/TempDir.h"

using engine::Files;
using torvek::test::TempDir;

TEST(FilesTest, FindsOnlyExistingFilesInsideTheRoot) {
    TempDir dir;
    dir.write("res/Images/mainBg.jpg", "jpg");
    dir.write("res/a.txt", "a");
    dir.write("secret.txt", "s");
    Files files(dir.path("res"));
    // The root gets a closing slash, so names can be appended to it directly.
    EXPECT_EQ(files.getResourceRoot(), dir.path("res") + "/");
    struct Case {
        std::string name;
        bool found;
    };
    // A ".." part is refused even where it would stay inside: "Images/../a.txt" leads to an
    // existing file and is still not found. A "." part is allowed. "Images" exists but is a
    // folder, and absolute names are refused.
    const Case cases[] = {
        {"a.txt", true},
        {"Images/mainBg.jpg", true},
        {"Images/./mainBg.jpg", true},
        {"missing.txt", false},
        {"Images", false},
        {"", false},
        {"../secret.txt", false},
        {"Images/../a.txt", false},
        {"Images\\..\\a.txt", false},
        {"..", false},
        {dir.path("secret.txt"), false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.isFileExist(c.name), c.found) << c.name;
        // Both lookups must agree: a name that is not found gives an empty path.
        EXPECT_EQ(files.fullPathForFilename(c.name).empty(), !c.found) << c.name;
    }
    EXPECT_EQ(files.fullPathForFilename("Images/mainBg.jpg"), dir.path("res/Images/mainBg.jpg"));
    // Names such as "..a" are ordinary names, not a climb.
    dir.write("res/..a", "dots");
    EXPECT_TRUE(files.isFileExist("..a"));
}

TEST(FilesTest, ReadFileHonoursTheSizeCapAndWhereThePathPoints) {
    TempDir dir;
    dir.write("res/ten.txt", "0123456789");
    const std::string outside = dir.write("elsewhere/x.txt", "x");
    Files files(dir.path("res"), dir.path("data"));
    std::string out = "stale";
    // The cap is inclusive, so ten bytes fail at 9 and pass at 10; the failure also empties the
    // old text in out.
    EXPECT_FALSE(files.readFile("ten.txt", out, 9));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(files.readFile("ten.txt", out, 10));
    EXPECT_EQ(out, "0123456789");
    // A full path from the lookup can be handed back to readFile, although the lookup itself
    // refuses absolute names.
    ASSERT_TRUE(files.readFile(files.fullPathForFilename("ten.txt"), out));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(files.readFile("missing.txt", out));

    const std::string saved = dir.write("data/game_data.plist", "saved");
    ASSERT_TRUE(files.readFile(files.getWritablePath() + "game_data.plist", out));
    EXPECT_EQ(out, "saved");
    EXPECT_FALSE(files.readFile(outside, out));
    // Begins with the writable folder's own path, so comparing prefixes alone would let it
    // through.
    EXPECT_FALSE(files.readFile(files.getWritablePath() + "../elsewhere/x.txt", out));
    dir.write("res/empty.txt", "");
    // An empty file is a success even with a cap of 0; the return value, not the text, tells it
    // from a missing one.
    EXPECT_TRUE(files.readFile("empty.txt", out, 0));
}

// An installed game's folders are found beside the program ("/usr/games/../share/games/torvek"): a ".."
// in the folder itself is no climb, one in what follows it still is.
TEST(FilesTest, FoldersNamedThroughDotDotStillReadTheirOwnFiles) {
    TempDir dir;
    // Makes the games folder exist, since the system can resolve "games/.." only through a real
    // directory.
    dir.write("games/.keep", "");
    dir.write("share/res/font.ttf", "ttf");
    dir.write("share/data/settings.plist", "store");
    dir.write("share/secret.txt", "s");
    Files files(dir.path("games/../share/res"), dir.path("games/../share/data"));
    std::string out;
    const std::string font = files.fullPathForFilename("font.ttf");
    ASSERT_FALSE(font.empty());
    ASSERT_TRUE(files.readFile(font, out));
    EXPECT_EQ(out, "ttf");
    ASSERT_TRUE(files.readFile(files.getWritablePath() + "settings.plist", out));
    EXPECT_EQ(out, "store");
    // The ".." inside the root is accepted, but the one after it leads to the existing
    // share/secret.txt and is refused.
    EXPECT_FALSE(files.readFile(files.getResourceRoot() + "../secret.txt", out));
    EXPECT_FALSE(files.readFile(files.getWritablePath() + "../secret.txt", out));
}

TEST(FilesTest, WritableDirectoryIsCreatedWithItsParentsOnFirstUse) {
    TempDir dir;
    Files files("", dir.path("a/b/c"));
    // Constructing Files creates nothing; the folder and its parents appear when the path is first
    // asked for.
    EXPECT_FALSE(std::filesystem::exists(dir.path("a")));
    EXPECT_EQ(files.getWritablePath(), dir.path("a/b/c") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("a/b/c")));
    // The slash already given is not doubled: "d/" comes back as "d/".
    files.setWritablePath(dir.path("d/"));
    EXPECT_EQ(files.getWritablePath(), dir.path("d") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("d")));
    // Without a writable folder the answer stays empty and does not become "/", the file system's
    // root.
    EXPECT_EQ(Files().getWritablePath(), "");
}
