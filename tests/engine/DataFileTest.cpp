/*
 * Exercises DataFile against real entries in temporary folders: reading with a size limit,
 * replacing a file whole, moving a damaged one aside and probing a folder. Several tests plant
 * something awkward first, such as a FIFO, a symbolic link or a directory on a wanted name. They
 * then check the returned status, the bytes on disk and the number of names left in the folder,
 * which shows up forgotten temporary files.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/DataFile.h"
#include "support/TempDir.h"

using engine::DataFile;
using torvek::test::TempDir;

namespace {

// What sits in the data directory under a file's name.
enum class Planted { Nothing, RegularFile, Directory, Fifo, Socket, Device };

// Creates the chosen kind of entry at path, which must still be free. It returns void because
// gtest's ASSERT macros need that, and a failed one leaves this function but not the test that
// called it.
void plant(Planted what, const std::string& path) {
    switch (what) {
        case Planted::Nothing:
            break;
        case Planted::RegularFile:
            std::ofstream(path) << "content";
            break;
        case Planted::Directory:
            std::filesystem::create_directory(path);
            break;
        case Planted::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        case Planted::Socket: {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // sun_path is a short fixed array, and a longer path would be cut by snprintf and
            // bound under another name.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            // bind is what creates the entry in the folder. Closing the descriptor does not remove
            // it, so a socket file without a listener remains.
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            close(fd);
            break;
        }
        case Planted::Device:
            // A device that never ends: reading it whole would never return.
            std::filesystem::create_symlink("/dev/zero", path);
            break;
    }
}

// Lists the names in a folder in no fixed order, so callers compare just the count. Symbolic links
// are listed too, even dangling ones.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// One kind of entry and the status that reading it must give; name becomes the last part of the
// test's name.
struct ReadCase {
    const char* name;
    Planted planted;
    DataFile::ReadStatus want;
};

class DataFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DataFileReadTest, OnlyARegularFileIsReadAndNothingBlocks) {
    // A read that blocks (a FIFO without a writer, a device) ends the test here instead of hanging it.
    alarm(20);
    TempDir dir;
    const std::string path = dir.path("settings.plist");
    plant(GetParam().planted, path);
    // Starts non-empty to show that a failed read clears the string instead of leaving old content
    // for the caller.
    std::string out = "left over", why;
    EXPECT_EQ(DataFile::read(path, out, 1024, &why), GetParam().want);
    EXPECT_EQ(out, GetParam().want == DataFile::ReadStatus::Ok ? "content" : "");
    if (GetParam().want == DataFile::ReadStatus::NotRegular) {
        EXPECT_NE(why.find("not a regular file"), std::string::npos);
    }
    alarm(0);
}

// The lambda names the instances after their kind, so the FIFO case ends in "/Fifo" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFileReadTest,
    ::testing::Values(ReadCase{"Missing", Planted::Nothing, DataFile::ReadStatus::Missing},
                      ReadCase{"RegularFile", Planted::RegularFile, DataFile::ReadStatus::Ok},
                      ReadCase{"Directory", Planted::Directory, DataFile::ReadStatus::NotRegular},
                      ReadCase{"Fifo", Planted::Fifo, DataFile::ReadStatus::NotRegular},
                      ReadCase{"Socket", Planted::Socket, DataFile::ReadStatus::NotRegular},
                      ReadCase{"Device", Planted::Device, DataFile::ReadStatus::NotRegular}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileTest, AFileLargerThanTheLimitIsNotRead) {
    TempDir dir;
    const std::string path = dir.write("big", std::string(2000, 'x'));
    std::string out;
    // The limit is inclusive: 2000 bytes are refused at 1999 and read at 2000.
    EXPECT_EQ(DataFile::read(path, out, 1999), DataFile::ReadStatus::TooLarge);
    EXPECT_EQ(out, "");
    EXPECT_EQ(DataFile::read(path, out, 2000), DataFile::ReadStatus::Ok);
}

TEST(DataFileTest, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
    TempDir data, elsewhere;
    const std::string outside = elsewhere.write("precious", "not the game's");
    const std::string path = data.path("game_data.plist");
    // The names a writer might use for its temporary file: the plain one, and a dangling link.
    std::filesystem::create_symlink(outside, path + ".tmp");
    // Opening this link for writing with creation would make a new file in the other folder, which
    // is what the check on "created-outside" looks for.
    std::filesystem::create_symlink(elsewhere.path("created-outside"), path + ".new");

    // Both planted names are taken, so replace has to write through a name of its own and leave
    // the links alone.
    ASSERT_TRUE(DataFile::replace(path, "saved"));
    EXPECT_EQ(TempDir::read(outside), "not the game's");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path("created-outside")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
        << "the save itself must not become a link";
    EXPECT_EQ(TempDir::read(path), "saved");
    EXPECT_EQ(namesIn(data.path()).size(), 3u) << "the save and the two planted links, no temporary left";
}

// A reader loops while two threads replace the same file 150 times each. What it sees must be one
// writer's full content, never a mixture or a shortened file.
TEST(DataFileTest, TwoWritersOfOneFileNeverShowAHalfWrittenFile) {
    TempDir dir;
    const std::string path = dir.path("game_data.plist");
    // Large enough that a write takes a while; each writer's content is one letter repeated.
    const std::string contents[2] = {std::string(256 * 1024, 'a'), std::string(256 * 1024, 'b')};
    // Gives the reader a complete file from the start, before a writer has run.
    ASSERT_TRUE(DataFile::replace(path, contents[0]));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        while (!stop) {
            std::string seen;
            // The limit of 1 MiB is well above the 256 KiB written, so size is no reason for a
            // failed read. Reads that fail are left out of the count.
            if (DataFile::read(path, seen, 1u << 20) != DataFile::ReadStatus::Ok) continue;
            ++reads;
            if (seen != contents[0] && seen != contents[1]) ++torn;
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    // w is captured by value, because the threads go on after the loop has changed it.
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 150; ++i)
                if (!DataFile::replace(path, contents[w])) ++failed;
        });
    for (std::thread& t : writers) t.join();
    // Set after the writers are joined, so the reader keeps reading for as long as they write.
    stop = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // Without one successful read, a torn count of zero would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(namesIn(dir.path()).size(), 1u) << "a temporary was left behind";
}

TEST(DataFileTest, ADamagedFileIsMovedAsideAndTheNewestCopyKept) {
    TempDir dir;
    const std::string path = dir.write("settings.plist", "first damage");
    const std::string line = DataFile::keepDamaged(path, "is not a property list", "starting afresh");
    EXPECT_EQ(line, path + " is not a property list; it is kept as " + path + ".damaged; starting afresh");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(TempDir::read(path + ".damaged"), "first damage");

    dir.write("settings.plist", "second damage");
    // The usual name now holds the first damaged copy, a regular file, and that one is replaced. A
    // directory on the name is treated differently, as the next test shows.
    DataFile::keepDamaged(path, "is damaged", "starting afresh");
    EXPECT_EQ(TempDir::read(path + ".damaged"), "second damage");
}

// Whatever sits at "<name>.damaged", the damaged file leaves its name (so the next save cannot write over
// it) and is found again, whole, under the name the line tells.
TEST(DataFileTest, ADamagedFileIsKeptWhenTheUsualNameIsTaken) {
    // The names are tried in the order .damaged, .damaged-2, .damaged-3, and the first one not
    // blocked is used. In the last case -2 is taken but the plain name is free, so the plain name
    // is used.
    struct Case {
        const char* what;
        std::vector<std::string> directoriesInTheWay;  // made before the file is kept
        std::string keptAs;
    } cases[] = {
        {"a directory at .damaged", {".damaged"}, ".damaged-2"},
        {"directories at .damaged and -2", {".damaged", ".damaged-2"}, ".damaged-3"},
        {"a directory at -2 only", {".damaged-2"}, ".damaged"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.write("settings.plist", "damaged bytes");
        // Writing a file below the suffix turns that name into a directory that is not empty,
        // which a rename cannot replace.
        for (const std::string& suffix : c.directoriesInTheWay)
            dir.write("settings.plist" + suffix + "/x", "");
        const std::string line = DataFile::keepDamaged(path, "is damaged", "starting afresh");
        EXPECT_EQ(line, path + " is damaged; it is kept as " + path + c.keptAs + "; starting afresh")
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_EQ(TempDir::read(path + c.keptAs), "damaged bytes") << c.what;
        for (const std::string& suffix : c.directoriesInTheWay)
            EXPECT_EQ(TempDir::read(path + suffix + "/x"), "") << c.what << ": what was in the way stays";
    }
}

// Folder, plain file and missing path are told apart from a folder that can be written. The final
// count of one name, a-file, means that a file made for the probe has to be removed again.
TEST(DataFileTest, WritableDirectories) {
    TempDir dir;
    const std::string file = dir.write("a-file", "x");
    std::string why;
    EXPECT_TRUE(DataFile::isWritableDirectory(dir.path()));
    EXPECT_FALSE(DataFile::isWritableDirectory(file, &why));
    EXPECT_EQ(why, "Not a directory");
    EXPECT_FALSE(DataFile::isWritableDirectory(dir.path("missing")));
    EXPECT_EQ(namesIn(dir.path()).size(), 1u) << "the check leaves nothing behind";
}

}  // namespace
