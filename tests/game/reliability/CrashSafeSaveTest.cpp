// A save interrupted by the process dying at any moment leaves on disk either the save before it or the
// new one, whole: never a torn, empty or mixed file, and never a saved-game file and a store that load as a
// mix of two saves. A child process saves over and over through the game's own save path and is killed with
// SIGKILL at random moments; after each kill the files are read back, each alone and then as the pair that
// Continue loads. TORVEK_LONG_TESTS=1 kills many more times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/formats/Plist.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/SavedGame.h"
#include "support/TempDir.h"
#include "support/TestApp.h"

namespace {

// Written by the child, read by the parent after the kill: the save being written and the last one done.
struct Progress {
    std::atomic<int64_t> started{0};
    std::atomic<int64_t> done{0};
};

// Save number n, spread over every saved field so that a file mixing two saves shows.
struct SaveContent {
    int score, lives, bombs, length, level, utilityLevel;
    bool speed, wall, bombPass, control, blastProof;
};

SaveContent contentOf(int64_t n) {
    const int k = static_cast<int>(n);
    return {k * 10,       k % 7,        1 + k % 10,   1 + k % 15,   1 + k % 100,  k % 100,
            (k & 1) != 0, (k & 2) != 0, (k & 4) != 0, (k & 8) != 0, (k & 16) != 0};
}

[[noreturn]] void saveForever(const std::string& dataDir, Progress* progress) {
    engine::Engine::Config config;
    config.resourceRoot = TORVEK_RESOURCE_DIR;
    config.writablePath = dataDir;
    config.audio = std::make_unique<engine::RecordingAudio>();
    engine::Engine::install(std::move(config));
    AppServices services;
    engine::RefPtr<GameScene> game = GameScene::createGameScene(services);
    for (int64_t n = progress->started.load() + 1;; ++n) {
        const SaveContent c = contentOf(n);
        game->progress.gameScore = c.score;
        game->progress.countLife = c.lives;
        game->progress.usableBombNumber = c.bombs;
        game->progress.bombExplodingLength = c.length;
        game->progress.gameLevel = c.level;
        game->progress.utilityLevelFinished = c.utilityLevel;
        game->progress.isPlayerSpeedUp = c.speed;
        game->progress.isThroughWall = c.wall;
        game->progress.isThroughBomb = c.bombPass;
        game->progress.isControlBomb = c.control;
        game->progress.isNonExploding = c.blastProof;
        progress->started.store(n);
        SavedGame::save(game->progress);
        progress->done.store(n);
    }
}

// The progress loaded is exactly save `c`.
bool isSave(const GameProgress& p, const SaveContent& c) {
    return p.gameLevel == c.level && p.utilityLevelFinished == c.utilityLevel && p.gameScore == c.score &&
           p.countLife == c.lives && p.usableBombNumber == c.bombs && p.bombExplodingLength == c.length &&
           p.isPlayerSpeedUp == c.speed && p.isThroughWall == c.wall && p.isThroughBomb == c.bombPass &&
           p.isControlBomb == c.control && p.isNonExploding == c.blastProof;
}

int killRounds() {
    const char* longRun = std::getenv("TORVEK_LONG_TESTS");
    return longRun && std::string(longRun) == "1" ? 240 : 40;
}

// The save number the saved-game file holds, or -1 when it is not exactly one whole save.
int64_t savedGameNumber(const std::string& path) {
    const engine::ValueMap file = engine::plist::readFile(path);
    if (file.size() != 11) return -1;
    auto number = [&](const char* key) { return file.count(key) ? file.at(key).asInt() : -1; };
    const int64_t n = number("game_score") / 10;
    const SaveContent c = contentOf(n);
    const bool whole = number("game_score") == c.score && number("count_life") == c.lives &&
                       number("usable_bomb_number") == c.bombs &&
                       number("bomb_expolding_length") == c.length &&
                       number("is_player_speed_up") == c.speed && number("is_though_wall") == c.wall &&
                       number("is_though_bomb") == c.bombPass && number("is_control_bomb") == c.control &&
                       number("is_non_exploding") == c.blastProof;
    return whole && number("game_level") == c.level && number("utility_level_finished") == c.utilityLevel
               ? n
               : -1;
}

}  // namespace

TEST(CrashSafeSaveTest, KilledWhileSavingLeavesThePreviousOrTheNewSaveWhole) {
    // No engine runs in this process before the children are forked.
    torvek::test::TempDir data;
    const std::string& dataDir = data.path();
    ASSERT_FALSE(dataDir.empty());
    const std::string gamePath = dataDir + "/game_data.plist";
    const std::string storePath = engine::Engine::settingsFilePath(dataDir);

    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Progress* progress = new (shared) Progress();

    std::mt19937 random(20261223);
    const int kills = killRounds();
    int killedMidSave = 0;
    // Rounds that left the file and the store from different saves, and pairs that loaded as neither save.
    int splitPairs = 0, mixedLoads = 0;
    int64_t previousFile = 0, previousStore = 0;  // 0: nothing saved yet
    for (int round = 0; round < kills; ++round) {
        const int64_t doneBefore = progress->done.load();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(dataDir, progress);

        // Most kills land once the child is saving; some land while it is still starting.
        if (round % 4 != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (progress->done.load() == doneBefore && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own in round " << round;

        // Numbers only grow: the last save finished and the one begun when the kill came.
        const int64_t started = progress->started.load(), done = progress->done.load();
        if (started != done) ++killedMidSave;
        const auto isPreviousOrNew = [&](int64_t n, int64_t previous) {
            return n == previous || (n > doneBefore && (n == done || n == started));
        };

        const int64_t onDisk = std::filesystem::exists(gamePath) ? savedGameNumber(gamePath) : 0;
        ASSERT_TRUE(isPreviousOrNew(onDisk, previousFile))
            << "round " << round << ": the saved game holds save " << onDisk << " (-1: torn), before it held "
            << previousFile << ", the child had finished save " << done << " and begun save " << started;
        previousFile = onDisk;

        // The store is written after the file: the save before or the new one too, whole.
        int64_t inStore = 0;
        if (std::filesystem::exists(storePath)) {
            const engine::Settings store(storePath);
            const int level = store.getIntegerForKey("game_level");
            ASSERT_EQ(store.getIntegerForKey("is_save_game"), 1) << "round " << round;
            ASSERT_EQ(level, 1 + store.getIntegerForKey("utility_level_finished"))
                << "round " << round << ": a store mixing two saves";
            for (int64_t n : {previousStore, done, started})
                if (n > 0 && contentOf(n).level == level) inStore = n;
            ASSERT_GT(inStore, 0) << "round " << round << ": the store holds level " << level
                                  << ", from no save of this round or the one before";
        }
        ASSERT_TRUE(isPreviousOrNew(inStore, previousStore)) << "round " << round;
        previousStore = inStore;

        // What Continue loads is exactly one save, the newest on disk: the file is written first.
        if (onDisk != inStore) ++splitPairs;
        if (inStore > 0) {
            const GameProgress loaded = SavedGame::read(engine::Settings(storePath), gamePath);
            if (!isSave(loaded, contentOf(onDisk))) {
                ++mixedLoads;
                ADD_FAILURE() << "round " << round << ": the file holds save " << onDisk
                              << ", the store save " << inStore << ", and they load as neither (level "
                              << loaded.gameLevel << ", score " << loaded.gameScore << ")";
            }
        }
    }
    std::printf(
        "[ kills ] %d kills, %d inside a save, %d left the file a save ahead of the store, %d loaded "
        "as a mixed pair\n",
        kills, killedMidSave, splitPairs, mixedLoads);
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save; the test did not exercise what it claims";
    EXPECT_EQ(mixedLoads, 0);

    // The game continues from what survived.
    const int64_t last = savedGameNumber(gamePath);
    ASSERT_GT(last, 0);
    torvek::test::TestAppOptions options;
    options.dataDir = dataDir;
    torvek::test::TestApp app(options);
    app.launch(TorvekApp::levelFirstScene());
    ASSERT_NE(app.level(), nullptr);
    const SaveContent c = contentOf(last);
    EXPECT_EQ(app.level()->progress.gameScore, c.score);
    EXPECT_EQ(app.level()->progress.countLife, c.lives);
    EXPECT_EQ(app.level()->progress.usableBombNumber, c.bombs);
    EXPECT_EQ(app.level()->progress.isThroughWall, c.wall);
    munmap(shared, sizeof(Progress));
}
