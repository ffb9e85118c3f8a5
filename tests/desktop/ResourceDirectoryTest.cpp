#include <gtest/gtest.h>

#include "platform/desktop/ResourceDirectory.h"
#include "support/TempDir.h"

using torvek::test::TempDir;

namespace {

// A tree with an installed layout (bin/ and the assets where the install puts them), a build-tree layout
// (build/ with Resources inside) and folders without assets.
TEST(ResourceDirectoryTest, OverrideThenInstalledFolderThenBuildTree) {
    TempDir dir;
    const std::string installed = dir.path("prefix/bin/") + ResourceDirectory::installedRelative();
    dir.write(installed.substr(dir.path().size() + 1) + "/" + ResourceDirectory::kMarker, "");
    dir.write("both/bin/Resources/" + std::string(ResourceDirectory::kMarker), "");
    dir.write(
        std::string("both/bin/") + ResourceDirectory::installedRelative() + "/" + ResourceDirectory::kMarker,
        "");
    dir.write("build/Resources/" + std::string(ResourceDirectory::kMarker), "");
    dir.write("own/" + std::string(ResourceDirectory::kMarker), "");
    dir.write("empty/bin/Resources/readme.txt", "");

    struct Case {
        std::string override;
        std::string executableDir;
        std::string expected;  // "" = refused
    } cases[] = {
        {dir.path("own"), dir.path("empty/bin/"), dir.path("own")},
        {dir.path("empty"), dir.path("prefix/bin/"), ""},  // a wrong override is not second-guessed
        {"", dir.path("prefix/bin/"), installed},
        {"", dir.path("prefix/bin"), installed},
        {"", dir.path("both/bin/"), dir.path("both/bin/") + ResourceDirectory::installedRelative()},
        {"", dir.path("build/"), dir.path("build/Resources")},
        {"", dir.path("empty/bin/"), ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ResourceDirectory::resolve(c.override, c.executableDir, error), c.expected)
            << c.override << " | " << c.executableDir;
        EXPECT_EQ(error.empty(), !c.expected.empty()) << "a refusal says why: " << error;
    }
}

}  // namespace
