// The game program itself (`torvek --headless ...`) on a real data folder holding what a crash, a full disk
// or a hostile user can leave there: a damaged store beside a good saved game, links, FIFOs and directories
// at the game's file names, temporary files of writes cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/Plist.h"
#include "engine/replay/ReplayFile.h"
#include "engine/storage/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

extern char** environ;

using torvek::test::TempDir;

namespace {

namespace fs = std::filesystem;

// No run here takes more than a few seconds; one still running after this is hung and is stopped.
constexpr int kHungAfterMs = 60000;

struct GameRun {
    int status = -1;   // the exit status; -1 when it did not exit by itself
    std::string told;  // everything on standard error
};

struct RunOptions {
    // "NAME=value" sets a variable of the tests' environment, "NAME" removes it.
    std::vector<std::string> env;
    // Files the program writes may not grow beyond this (a full disk); 0: no limit.
    rlim_t fileLimit = 0;
    // Runs as an unprivileged user, so that file permissions hold even when the tests run as root.
    bool unprivileged = false;
    // Kills the program (SIGKILL) this long after it started, if it is still running; 0: never.
    int killAfterMs = 0;
};

std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        env.erase(std::remove_if(
                      env.begin(), env.end(),
                      [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; }),
                  env.end());
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

GameRun runGame(std::vector<std::string> args, const RunOptions& options = {}) {
    args.insert(args.begin(), TORVEK_PROGRAM);
    if (options.unprivileged && geteuid() == 0)
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    std::vector<std::string> env = environmentWith(options.env);
    std::vector<char*> argv = pointers(args), envp = pointers(env);

    GameRun run;
    int err[2];
    // The program's end of the pipe blocks as usual; the test's end never does, so a hung program is seen.
    if (pipe2(err, O_CLOEXEC) != 0 || fcntl(err[0], F_SETFL, O_NONBLOCK) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    int spawned;
    {
        // A pipe has no size limit: only the program's files are held to it.
        std::unique_ptr<torvek::test::FileSizeLimit> limit;
        if (options.fileLimit) limit = std::make_unique<torvek::test::FileSizeLimit>(options.fileLimit);
        spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(spawned);
        return run;
    }
    int waited = 0;
    int status = 0;
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        poll(&p, 1, 10);
        char buffer[4096];
        ssize_t n;
        while ((n = read(err[0], buffer, sizeof buffer)) > 0) run.told.append(buffer, static_cast<size_t>(n));
        if (waitpid(child, &status, WNOHANG) == child) break;
        waited += 10;
        if (options.killAfterMs > 0 && waited >= options.killAfterMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        if (waited > kHungAfterMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the game was still running after " << kHungAfterMs / 1000 << " s: " << run.told;
            close(err[0]);
            return run;
        }
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) run.told.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// A short headless run on `dataDir`: the menu's first frames.
GameRun runMenu(const std::string& dataDir, const RunOptions& options = {}) {
    return runGame({"--headless", "--seed", "1", "--frames", "5", "--data-dir", dataDir}, options);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool isPlainFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

engine::ReplayFile readReplay(const std::string& path) {
    engine::ReplayFile replay;
    std::string error;
    EXPECT_TRUE(engine::ReplayFile::parse(TempDir::read(path), replay, error)) << path << ": " << error;
    return replay;
}

TEST(GameProgramTest, ADamagedStoreContinuesTheSavedGameFromItsFile) {
    engine::ValueMap saved;
    for (const auto& [key, value] : {std::pair<const char*, int>{"game_score", 12340},
                                     {"count_life", 5},
                                     {"usable_bomb_number", 2},
                                     {"bomb_expolding_length", 3},
                                     {"is_player_speed_up", 1},
                                     {"is_though_wall", 0},
                                     {"is_though_bomb", 0},
                                     {"is_control_bomb", 0},
                                     {"is_non_exploding", 0},
                                     {"game_level", 7},
                                     {"utility_level_finished", 6}})
        saved[key] = engine::Value(value);
    engine::ValueMap goodStore;
    goodStore["is_save_game"] = engine::Value(1);
    goodStore["game_level"] = engine::Value(7);
    const std::string storeText = engine::plist::serialize(goodStore);

    struct Case {
        const char* what;
        std::string content;  // the damaged store's bytes; none for a directory
        bool directory;
    } cases[] = {
        {"garbage", "\x01\x02 not a property list", false},
        {"empty", "", false},
        {"truncated", storeText.substr(0, storeText.size() / 2), false},
        {"a directory", "", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string gamePath = dir.path("game_data.plist");
        ASSERT_TRUE(engine::plist::writeFile(saved, gamePath));
        const std::string gameBytes = TempDir::read(gamePath);
        if (c.directory)
            dir.write("settings.plist/old", "");
        else
            dir.write("settings.plist", c.content);

        const GameRun run = runMenu(dir.path());
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.told;
        EXPECT_TRUE(contains(run.told, "continues from level 7")) << c.what << ": " << run.told;
        const engine::Settings store(dir.path("settings.plist"));
        EXPECT_EQ(store.getIntegerForKey("is_save_game"), 1) << c.what;
        EXPECT_EQ(store.getIntegerForKey("game_level"), 7) << c.what;
        EXPECT_EQ(store.getIntegerForKey("utility_level_finished"), 6) << c.what;
        EXPECT_EQ(TempDir::read(gamePath), gameBytes) << c.what << ": the saved game is kept as it was";
        EXPECT_EQ(readReplay(dir.path("last.replay")).header.startLevel, 7) << c.what << ": Continue's level";
        EXPECT_TRUE(fs::exists(dir.path("settings.plist.damaged"))) << c.what;
    }
}

// Whatever is at "last.replay" is replaced by the new recording, never written through: a link's target
// stays as it was, and a FIFO does not hold the game.
TEST(GameProgramTest, TheReplayTakesThePlaceOfWhatIsAtItsName) {
    struct Case {
        const char* what;
        void (*plant)(const TempDir& dir);
    } cases[] = {
        {"a link to a file elsewhere",
         [](const TempDir& dir) {
             fs::create_symlink(dir.write("elsewhere/notes.txt", "keep me"), dir.path("data/last.replay"));
         }},
        {"a link to nothing",
         [](const TempDir& dir) {
             fs::create_symlink(dir.path("elsewhere/new.txt"), dir.path("data/last.replay"));
         }},
        {"a FIFO",
         [](const TempDir& dir) { ASSERT_EQ(mkfifo(dir.path("data/last.replay").c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("data/.keep", "");
        dir.write("elsewhere/.keep", "");
        c.plant(dir);
        const GameRun run = runMenu(dir.path("data"));
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.told;
        EXPECT_FALSE(contains(run.told, "replay")) << c.what << ": " << run.told;
        ASSERT_TRUE(isPlainFile(dir.path("data/last.replay"))) << c.what;
        EXPECT_GT(readReplay(dir.path("data/last.replay")).endFrame, 0u) << c.what;
        EXPECT_FALSE(fs::exists(dir.path("elsewhere/new.txt"))) << c.what;
        if (fs::exists(dir.path("elsewhere/notes.txt"))) {
            EXPECT_EQ(TempDir::read(dir.path("elsewhere/notes.txt")), "keep me") << c.what;
        }
    }
}

// However early the game is killed, last.replay is the run before's or the new run's, readable, and the
// next start clears what the kill left.
TEST(GameProgramTest, AGameKilledAsItStartsLeavesAReadableReplay) {
    for (int killAfterMs : {10, 20, 40, 80, 160, 320}) {
        TempDir dir;
        ASSERT_EQ(runMenu(dir.path()).status, 0);
        const std::string before = TempDir::read(dir.path("last.replay"));
        RunOptions kill;
        kill.killAfterMs = killAfterMs;
        runGame({"--headless", "--no-draw", "--frames", "100000000", "--data-dir", dir.path()}, kill);
        const std::string after = TempDir::read(dir.path("last.replay"));
        if (after != before) {
            engine::ReplayFile replay;
            std::string error;
            EXPECT_TRUE(engine::ReplayFile::parse(after, replay, error))
                << "killed after " << killAfterMs << " ms: " << error;
        }
        const GameRun next = runMenu(dir.path());
        EXPECT_EQ(next.status, 0) << next.told;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
    }
}

// A file named with --record is the player's own choice: written where its name leads (a link to it is
// followed), and a FIFO nobody reads is refused rather than waited on.
TEST(GameProgramTest, ARecordingNamedByThePlayerIsWrittenWhereItsNameLeads) {
    TempDir dir;
    const std::string target = dir.write("kept/bug.replay", "");
    fs::create_symlink(target, dir.path("bug-link.replay"));
    GameRun run = runGame({"--headless", "--frames", "5", "--data-dir", dir.path("data"), "--record",
                           dir.path("bug-link.replay")});
    EXPECT_EQ(run.status, 0) << run.told;
    EXPECT_TRUE(fs::is_symlink(dir.path("bug-link.replay")));
    EXPECT_GT(readReplay(target).endFrame, 0u);

    ASSERT_EQ(mkfifo(dir.path("unread").c_str(), 0644), 0);
    run = runGame(
        {"--headless", "--frames", "5", "--data-dir", dir.path("data"), "--record", dir.path("unread")});
    EXPECT_EQ(run.status, 0) << run.told;
    EXPECT_TRUE(contains(run.told, "this run is not recorded")) << run.told;
    EXPECT_TRUE(fs::is_fifo(dir.path("unread")));
}

TEST(GameProgramTest, AReplayThatCannotBeWrittenIsToldAndTheLastOneKept) {
    TempDir dir;
    const std::string last = dir.write("last.replay", "the run before");
    RunOptions full;
    full.fileLimit = 1;  // every write fails as on a full disk
    const GameRun run = runMenu(dir.path(), full);
    EXPECT_EQ(run.status, 0) << "the game plays on: " << run.told;
    EXPECT_TRUE(contains(run.told, "cannot write the replay")) << run.told;
    EXPECT_TRUE(contains(run.told, "File too large")) << run.told;
    EXPECT_EQ(TempDir::read(last), "the run before");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
}

// The replay is what a player attaches to a bug report: a data file that is a link to something of theirs
// elsewhere is not carried in it.
TEST(GameProgramTest, AReplayCarriesNoDataFileThatIsALink) {
    TempDir dir;
    engine::ValueMap secret;
    secret["secret_4711"] = engine::Value(4711);
    const std::string secretText = engine::plist::serialize(secret);
    dir.write("data/.keep", "");
    for (const char* name : {"settings.plist", "game_data.plist", "leaderboard.json"})
        fs::create_symlink(dir.write(std::string("elsewhere/") + name, secretText),
                           dir.path(std::string("data/") + name));

    const GameRun run = runMenu(dir.path("data"));
    EXPECT_EQ(run.status, 0) << run.told;
    for (const char* name : {"settings.plist", "game_data.plist", "leaderboard.json"}) {
        EXPECT_TRUE(contains(run.told, dir.path(std::string("data/") + name) + " is a symbolic link"))
            << run.told;
        EXPECT_EQ(TempDir::read(dir.path(std::string("elsewhere/") + name)), secretText) << name;
    }
    for (const auto& [name, bytes] : readReplay(dir.path("data/last.replay")).header.files)
        EXPECT_FALSE(contains(bytes, "secret_4711")) << name << " was carried";
}

// Something planted at the lock's name would let two games share the folder: the game stops instead,
// leaving the folder and what the link points at as they were.
TEST(GameProgramTest, ALockThatCannotBeHadSafelyStopsTheGame) {
    struct Case {
        const char* what;
        void (*plant)(const TempDir& dir);
    } cases[] = {
        {"a link to another folder's lock",
         [](const TempDir& dir) {
             fs::create_symlink(dir.write("other/torvek.lock", ""), dir.path("data/torvek.lock"));
         }},
        {"a link to nothing",
         [](const TempDir& dir) {
             fs::create_symlink(dir.path("other/none.lock"), dir.path("data/torvek.lock"));
         }},
        {"a directory", [](const TempDir& dir) { dir.write("data/torvek.lock/x", ""); }},
        {"a FIFO",
         [](const TempDir& dir) { ASSERT_EQ(mkfifo(dir.path("data/torvek.lock").c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("data/.keep", "");
        dir.write("other/.keep", "");
        c.plant(dir);
        const GameRun run = runMenu(dir.path("data"));
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.told;
        EXPECT_TRUE(contains(run.told, "cannot be locked (" + dir.path("data/torvek.lock") + ": is "))
            << c.what << ": " << run.told;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path("data")))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".keep", "torvek.lock"}))
            << c.what << ": nothing is written";
        EXPECT_FALSE(fs::exists(dir.path("other/none.lock")))
            << c.what << ": the link made nothing elsewhere";
    }
}

TEST(GameProgramTest, TemporaryFilesOfWritesCutShortAreRemovedAtStart) {
    TempDir dir;
    const std::vector<std::string> stale = {"settings.plist.4242-0-1f2e.tmp", "game_data.plist.17-3-abc.tmp",
                                            "leaderboard.json.9-12-0.tmp", ".write-check.5-0-ff.tmp"};
    const std::vector<std::string> others = {"notes.tmp", "settings.plist.tmp", "settings.plist.1-2-xyz.tmp",
                                             "settings.plist.1-2.tmp", "game_data.plist.4242-0-1f2e.tmp.bak"};
    for (const std::string& name : stale) dir.write("data/" + name, "cut short");
    for (const std::string& name : others) dir.write("data/" + name, "not ours");
    // A link of that naming goes (what it points at stays); a directory of it is not ours.
    const std::string target = dir.write("elsewhere/target.txt", "target");
    fs::create_symlink(target, dir.path("data/last.replay.1-1-1.tmp"));
    dir.write("data/old.1-2-3.tmp/x", "");

    const GameRun run = runMenu(dir.path("data"));
    EXPECT_EQ(run.status, 0) << run.told;
    EXPECT_TRUE(contains(run.told, "removed 5 temporary files")) << run.told;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.path("data/" + name))) << name;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir.path("data/last.replay.1-1-1.tmp"))));
    for (const std::string& name : others)
        EXPECT_EQ(TempDir::read(dir.path("data/" + name)), "not ours") << name;
    EXPECT_EQ(TempDir::read(target), "target");
    EXPECT_TRUE(fs::exists(dir.path("data/old.1-2-3.tmp/x")));
}

TEST(GameProgramTest, WithoutADisplayTheGameSaysSoAndStops) {
    TempDir dir;
    RunOptions noDisplay;
    noDisplay.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
    const GameRun run = runGame({"--frames", "30", "--data-dir", dir.path()}, noDisplay);
    EXPECT_EQ(run.status, 1) << run.told;
    EXPECT_TRUE(contains(run.told, "no display")) << run.told;
}

TEST(GameProgramTest, ADataFolderThatCannotBeMadeIsToldWithItsCause) {
    TempDir dir;
    dir.write("locked/.keep", "");
    // Others may pass through the test's folder, not write into "locked".
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.path("locked").c_str(), 0555), 0);
    RunOptions unprivileged;
    unprivileged.unprivileged = true;
    const GameRun run = runMenu(dir.path("locked/torvek"), unprivileged);
    chmod(dir.path("locked").c_str(), 0755);
    EXPECT_EQ(run.status, 0) << "the game plays on: " << run.told;
    EXPECT_TRUE(contains(run.told, "cannot make " + dir.path("locked/torvek") + ": Permission denied"))
        << run.told;
}

}  // namespace
