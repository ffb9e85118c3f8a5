/*
 * Builds one temporary tree holding several install layouts and runs a table of cases through
 * ResourceDirectory::resolve. A folder counts as the resource folder when the marker file lies in
 * it, so the tree plants that file in some folders and leaves it out of others. The cases share
 * the tree and do not change it, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/ResourceDirectory.h"
#include "support/TempDir.h"

using torvek::test::TempDir;

namespace {

// Installed layouts, a build tree, a tree holding two layouts, and folders without assets.
TEST(ResourceDirectoryTest, OverrideThenInstalledLayoutsThenBuildTree) {
    TempDir dir;
    const std::string marker = std::string("/") + ResourceDirectory::kMarker;
    for (const char* assets : {"usr/share/torvek", "opt/share/games/torvek", "both/share/torvek",
                               "both/share/games/torvek", "build/Resources", "own"})
        dir.write(assets + marker, "");
    for (const char* program : {"usr/bin/torvek", "opt/games/torvek", "both/bin/torvek", "build/torvek"})
        dir.write(program, "");
    // These two folders have names that resolve looks for but hold no marker, so a folder's mere
    // existence must not be enough.
    dir.write("empty/bin/Resources/readme.txt", "");
    dir.write("empty/share/torvek/readme.txt", "");
    // The folder found reads as the system names it, without the climb from the program's folder.
    const auto real = [&](const char* sub) { return std::filesystem::canonical(dir.path(sub)).string(); };

    struct Case {
        std::string override;
        std::string executableDir;
        std::string expected;  // "" = refused
    } cases[] = {
        {dir.path("own"), dir.path("empty/bin/"), real("own")},
        {dir.path("empty/../own"), dir.path("empty/bin/"), real("own")},
        {dir.path("empty"), dir.path("usr/bin/"), ""},  // a wrong override is not second-guessed
        {"", dir.path("usr/bin/"), real("usr/share/torvek")},
        {"", dir.path("usr/bin"), real("usr/share/torvek")},
        {"", dir.path("opt/games/"), real("opt/share/games/torvek")},
        {"", dir.path("both/bin/"), real("both/share/torvek")},
        {"", dir.path("build/"), real("build/Resources")},
        {"", dir.path("empty/bin/"), ""},
        {"", "", ""},
    };
    // With "both/bin/" as the program's folder, share/torvek and share/games/torvek both hold a
    // marker, and share/torvek has to win.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ResourceDirectory::resolve(c.override, c.executableDir, error), c.expected)
            << c.override << " | " << c.executableDir;
        // Holds in both directions: a found folder leaves the error empty, and a refusal fills it.
        EXPECT_EQ(error.empty(), !c.expected.empty()) << "a refusal says why: " << error;
    }
}

}  // namespace
