/*
 * Runs ExternalLinks::openInBrowser against a shell script named xdg-open instead of a real
 * browser. The fixture puts the script's folder at the front of PATH and passes the output file's
 * name through an environment variable. The script runs in another process, so a test learns the
 * result by polling for that file through opened().
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop/ExternalLinks.h"
#include "support/TempDir.h"

namespace {

// A stand-in opener first in PATH that writes down how many arguments it got and the first one.
class ExternalLinksTest : public ::testing::Test {
  protected:
    ExternalLinksTest() {
        out = dir + "/opened.txt";
        const std::string opener = dir + "/xdg-open";
        // The text goes to a ".tmp" name first and is then renamed, because opened() waits just
        // for the file to exist and could otherwise read it half written.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$TORVEK_TEST_OPENED.tmp\"\n"
                                 "mv \"$TORVEK_TEST_OPENED.tmp\" \"$TORVEK_TEST_OPENED\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        // The old PATH stays behind the new folder, since the script itself still has to find mv.
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        setenv("TORVEK_TEST_OPENED", out.c_str(), 1);
    }
    ~ExternalLinksTest() override {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("TORVEK_TEST_OPENED");
    }
    // What the opener wrote, waiting up to five seconds for it; "" when it never ran.
    std::string opened(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the file never appeared, the stream fails to open and the returned text stays empty.
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before dir, whose initializer calls temp.path(); members are initialized in the
    // order of declaration.
    torvek::test::TempDir temp;
    std::string dir = temp.path();
    std::string out;
    std::string oldPath;
};

TEST_F(ExternalLinksTest, TheAddressReachesTheOpenerAsOneArgumentUntouchedByAnyShell) {
    ASSERT_FALSE(dir.empty());
    // A shell would split this address at the space and run the part after the semicolon, creating
    // "pwned". The script's "1" and the unchanged text show that it arrived as a single argument.
    const std::string url = "https://games.example/a b;touch${IFS}" + dir + "/pwned'$(id)'`id`&x=|y";
    EXPECT_TRUE(ExternalLinks::openInBrowser(url));
    EXPECT_EQ(opened(), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
}

TEST_F(ExternalLinksTest, ARefusedAddressStartsNothing) {
    for (const char* url :
         {"", "ftp://games.example/", "https://games.example/\n", "-v", "http:games.example"}) {
        EXPECT_FALSE(ExternalLinks::openInBrowser(url)) << url;
    }
    // Absence can only be seen by waiting, so an opener started by mistake gets 200 ms to leave
    // its file.
    EXPECT_EQ(opened(std::chrono::milliseconds(200)), "");
}

TEST_F(ExternalLinksTest, WithoutAnOpenerInPathNothingStarts) {
    // Replaces PATH whole, which hides the script and any installed opener; the fixture's
    // destructor puts the old value back.
    setenv("PATH", "/nonexistent-torvek-dir", 1);
    EXPECT_FALSE(ExternalLinks::openInBrowser("https://games.example/"));
}

}  // namespace
