#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/resources/module/Module.h"
#include "support/TempDir.h"

using engine::Module;
using torvek::test::TempDir;

#ifdef TORVEK_MODULE_DIR

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// A module is loaded only when its file holds all it maps: one cut short anywhere, or a file that is no
// shared object of this machine, is refused with a reason before the loader touches it.
TEST(ModuleTest, OnlyAWholeSharedObjectIsLoaded) {
    TempDir dir;
    for (const char* name : {"libtorvek-network.so", "libtorvek-sound.so"}) {
        SCOPED_TRACE(name);
        const std::string whole = TempDir::read(std::string(TORVEK_MODULE_DIR) + "/" + name);
        ASSERT_GT(whole.size(), 16384u);
        std::string why;
        writeFile(dir.path("whole.so"), whole);
        EXPECT_TRUE(Module::isWholeSharedObject(dir.path("whole.so"), why)) << why;
        const struct {
            const char* what;
            std::string bytes;
            const char* reason;
        } cases[] = {
            {"cut to a few kilobytes", whole.substr(0, 4096), "cut short"},
            {"cut by one byte", whole.substr(0, whole.size() - 1), "cut short"},
            {"cut inside its header", whole.substr(0, 40), "cut short"},
            {"empty", "", "cut short"},
            {"text", "#!/bin/sh\necho not a module\n", "cut short"},
            {"another machine's", whole.substr(0, 18) + std::string("\x28\x00", 2) + whole.substr(20),
             "not a shared object for this machine"},
        };
        for (const auto& c : cases) {
            writeFile(dir.path("bad.so"), c.bytes);
            why.clear();
            EXPECT_FALSE(Module::isWholeSharedObject(dir.path("bad.so"), why)) << c.what;
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        }
    }
}

#endif
