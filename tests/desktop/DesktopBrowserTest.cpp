#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/DesktopBrowser.h"
#include "support/TempDir.h"

namespace {

// A stand-in opener first in PATH that writes down how many arguments it got and the first one. The test
// adopts the openers the browser launcher leaves behind (it lets them go so as never to wait on a browser),
// so it knows when each has ended and how many there were.
class DesktopBrowserTest : public ::testing::Test {
  protected:
    DesktopBrowserTest() {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        out = dir + "/opened.txt";
        const std::string opener = dir + "/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$TORVEK_TEST_OPENED.tmp\"\n"
                                 "mv \"$TORVEK_TEST_OPENED.tmp\" \"$TORVEK_TEST_OPENED\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        setenv("TORVEK_TEST_OPENED", out.c_str(), 1);
    }
    ~DesktopBrowserTest() override {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("TORVEK_TEST_OPENED");
    }
    // Waits for every process started since the last call to end; how many there were.
    static int openersEnded() {
        int ended = 0;
        int status = 0;
        for (;;) {
            if (waitpid(-1, &status, 0) > 0)
                ++ended;
            else if (errno != EINTR)
                return ended;
        }
    }
    // What the openers that ran wrote; "" when none ran.
    std::string opened() {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    torvek::test::TempDir temp;
    std::string dir = temp.path();
    std::string out;
    std::string oldPath;
};

TEST_F(DesktopBrowserTest, TheAddressReachesTheOpenerAsOneArgumentUntouchedByAnyShell) {
    ASSERT_FALSE(dir.empty());
    const std::string url = "https://games.example/a;touch," + dir + "/pwned&x=(y)*!";
    EXPECT_TRUE(DesktopBrowser::openUrl(url));
    EXPECT_EQ(openersEnded(), 1);
    EXPECT_EQ(opened(), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(DesktopBrowserTest, ARefusedAddressStartsNothing) {
    for (const std::string& url : std::vector<std::string>{
             "", "ftp://games.example/", "https://games.example/\n", "-v", "http:games.example",
             "https://games.example/a b;touch${IFS}" + dir + "/pwned'$(id)'`id`|y"}) {
        EXPECT_FALSE(DesktopBrowser::openUrl(url)) << url;
    }
    EXPECT_EQ(openersEnded(), 0);
    EXPECT_EQ(opened(), "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(DesktopBrowserTest, AnOpenerInTheCurrentDirectoryIsNeverRun) {
    // Empty and relative entries of PATH both name the current directory; only the opener there exists.
    const std::string previousDirectory = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    for (const char* path : {":/nonexistent-torvek-dir", ".", "./", "/nonexistent-torvek-dir::"}) {
        setenv("PATH", path, 1);
        EXPECT_FALSE(DesktopBrowser::openUrl("https://games.example/")) << "PATH=" << path;
    }
    std::filesystem::current_path(previousDirectory);
    EXPECT_EQ(openersEnded(), 0);
    EXPECT_EQ(opened(), "");
}

TEST_F(DesktopBrowserTest, WithoutAnOpenerInPathNothingStarts) {
    setenv("PATH", "/nonexistent-torvek-dir", 1);
    EXPECT_FALSE(DesktopBrowser::openUrl("https://games.example/"));
    EXPECT_EQ(openersEnded(), 0);
}

}  // namespace
