// A seeded player with random inputs plays level after level (the saved game sends it to random levels
// between attempts, so every enemy kind and power-up comes up) while the game's invariants are checked after
// every frame: bombs and the occupancy grid, the player and the enemies on free cells, the score, the lives,
// the countdown, the time a frame takes in the release build, and after every save the saved-game file and
// the store on disk loading as one save. At the end the live heap is where it was once the run had warmed
// up, and nothing is left behind.
//
// The suite plays a few minutes of game time; TORVEK_SOAK_SECONDS sets a longer run (scripts/soak.sh).
#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "bombs/Bomb.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/formats/Plist.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"
#include "ui/MenuScene.h"

#if defined(__SANITIZE_ADDRESS__)
#define TORVEK_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVEK_SOAK_ASAN 1
#endif
#endif
#ifdef TORVEK_SOAK_ASAN
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr float kDefaultSeconds = 300;
// The longest a frame may take, in processor time of the game thread, in the release build.
constexpr double kMaxFrameSeconds = 0.004;

// The release build: optimised and without the sanitizers, where frame times mean something.
#if defined(NDEBUG) && !defined(TORVEK_SOAK_ASAN)
constexpr bool kTimedBuild = true;
#else
constexpr bool kTimedBuild = false;
#endif

// Processor time of this thread: the game's own work, not the time other programs had the processor.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes the program holds on the heap right now (freed blocks waiting in the sanitizer's quarantine are
// not counted).
size_t liveHeapBytes() {
#ifdef TORVEK_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

float soakSeconds() {
    const char* text = std::getenv("TORVEK_SOAK_SECONDS");
    const float seconds = text ? std::strtof(text, nullptr) : 0;
    return seconds > 0 ? seconds : kDefaultSeconds;
}

// Describes the first broken invariant of a level, or returns "".
std::string brokenInvariant(const GameScene& game) {
    const int count = game.blasts.activeBombCount;
    if (count < 0 || count > game.progress.usableBombNumber)
        return "activeBombCount " + std::to_string(count) + " with " +
               std::to_string(game.progress.usableBombNumber) + " usable bombs";
    if (static_cast<size_t>(count) != game.blasts.activeBombs.size() + game.blasts.explodingBombs.size())
        return "activeBombCount does not count the laid and exploding bombs";

    bool seen[64] = {};
    bool marked[kBoardColumns][kBoardRows] = {};
    for (const auto* list : {&game.blasts.activeBombs, &game.blasts.explodingBombs}) {
        for (const Bomb* bomb : *list) {
            const int priority = bomb->getExplodingPriority();
            if (priority < 1 || priority > count || seen[priority])
                return "bomb priorities are not 1.." + std::to_string(count) + " (" +
                       std::to_string(priority) + ")";
            seen[priority] = true;
            const engine::Vec2 cell = bomb->getIndexPos();
            const int i = static_cast<int>(cell.x), j = static_cast<int>(cell.y);
            if (i < 0 || i >= kBoardColumns || j < 0 || j >= kBoardRows)
                return "a laid bomb outside the board";
            marked[i][j] = true;
        }
    }
    for (int i = 0; i < kBoardColumns; ++i)
        for (int j = 0; j < kBoardRows; ++j)
            if (game.level.gameUtility->isPosBombAlreadyUsedByIndex(i, j) != marked[i][j])
                return "the occupancy grid and the laid bombs differ at (" + std::to_string(i) + ", " +
                       std::to_string(j) + ")";

    for (const BaseEnemy* enemy : game.level.enemies) {
        if (enemy->getEnemyDeadStatus()) return "a dying enemy is still in the enemy list";
        const engine::Vec2 at = enemy->getPosition();
        const int i = static_cast<int>(at.x / kCellSize), j = static_cast<int>(at.y / kCellSize);
        if (i < 0 || i >= kBoardColumns || j < 0 || j >= kBoardRows) return "an enemy off the board";
        const Titles* tile = game.level.board[i][j];
        const auto& codes = enemy->enableThroughCodes;
        const bool passes =
            std::find(codes.begin(), codes.end(), tile->getEnableThroughCode()) != codes.end();
        if (tile->getTitlesType() == titleRock)
            return "an enemy inside the rock at (" + std::to_string(i) + ", " + std::to_string(j) + ")";
        if (tile->getTitlesType() == titleBrick && !passes)
            return "an enemy that does not pass bricks inside one at (" + std::to_string(i) + ", " +
                   std::to_string(j) + ")";
    }

    if (game.level.player) {
        const engine::Vec2 at = game.level.player->getPosition();
        const int i = static_cast<int>(at.x / kCellSize), j = static_cast<int>(at.y / kCellSize);
        if (i < 1 || i > kBoardColumns - 2 || j < 1 || j > kBoardRows - 2)
            return "the player stands in cell (" + std::to_string(i) + ", " + std::to_string(j) + ")";
    }
    return "";
}

// What one level's frames must keep: the score never falls, the lives stay within what the run can have
// given, the countdown never goes below 0 nor faster than the level's own time.
class LevelWatch {
  public:
    void start(const GameScene& game) {
        score_ = game.progress.gameScore;
        seconds_ = 0;
        startTime_ = game.timeGame;
    }
    std::string check(const GameScene& game, float dt, int levelsStarted) {
        if (!game.level.isPauseGame) seconds_ += dt;
        if (game.progress.gameScore < score_)
            return "the score fell from " + std::to_string(score_) + " to " +
                   std::to_string(game.progress.gameScore);
        score_ = game.progress.gameScore;
        // Two to start with and one for each level completed; -1 once the last is lost.
        if (game.progress.countLife < -1 || game.progress.countLife > 2 + levelsStarted)
            return "lives " + std::to_string(game.progress.countLife) + " after " +
                   std::to_string(levelsStarted) + " levels";
        if (game.timeGame < 0) return "the countdown is below 0";
        if (startTime_ - game.timeGame > static_cast<int>(seconds_) + 1)
            return "the countdown ran " + std::to_string(startTime_ - game.timeGame) + " s in " +
                   std::to_string(seconds_) + " s of play";
        return "";
    }

  private:
    int score_ = 0;
    int startTime_ = 0;
    float seconds_ = 0;
};

// The saved-game file and the store as they are on disk load as one save: when both hold the levels, they
// agree. "" when they do, else what differs.
std::string mixedSave(const std::string& dataDir) {
    const engine::Settings store(engine::Engine::settingsFilePath(dataDir));
    if (store.getIntegerForKey("is_save_game") != 1) return "";
    const engine::ValueMap file = engine::plist::readFile(dataDir + "/" + savedGameEntry::kFileName);
    auto level = file.find("game_level");
    auto utility = file.find("utility_level_finished");
    if (level == file.end() || utility == file.end()) return "a saved game without its levels";
    const int fileLevel = level->second.asInt(), fileUtility = utility->second.asInt();
    if (fileLevel == store.getIntegerForKey("game_level") &&
        fileUtility == store.getIntegerForKey("utility_level_finished"))
        return "";
    return "the file holds level " + std::to_string(fileLevel) + ", the store level " +
           std::to_string(store.getIntegerForKey("game_level"));
}

// Plays with random keys: a direction held for a random while, bombs laid and set off at random.
class RandomPlayer {
  public:
    RandomPlayer(torvek::test::TestApp& app, unsigned seed) : app_(app), random_(seed) {}

    // A scene the player has not met yet (scenes are freed between attempts, so addresses come back).
    static bool isNew(engine::Node& node) {
        if (node.getTag() == kSeenTag) return false;
        node.setTag(kSeenTag);
        return true;
    }

    void playFrame(GameScene& game) {
        if (game.level.isPauseGame) {
            answerOffer(game);
            return;
        }
        if (--framesLeft_ <= 0) {
            if (held_ != engine::KeyCode::Unknown) app_.release(held_);
            static constexpr engine::KeyCode kDirections[] = {engine::KeyCode::Left, engine::KeyCode::Right,
                                                              engine::KeyCode::Up, engine::KeyCode::Down,
                                                              engine::KeyCode::Unknown};
            held_ = kDirections[random_() % 5];
            if (held_ != engine::KeyCode::Unknown) app_.press(held_);
            framesLeft_ = 5 + static_cast<int>(random_() % 60);
        }
        if (random_() % 40 == 0) app_.key(engine::KeyCode::Space);
        if (random_() % 90 == 0) app_.key(engine::KeyCode::X);
        // Once the level is cleared, walk through the open door.
        if (game.level.door && game.level.door->isVisible() && game.level.enemies.empty() &&
            game.level.player && random_() % 120 == 0)
            game.level.player->setPosition(game.level.door->getPosition());
    }

    void onCard(engine::Settings& store) {
        // Between attempts: the next attempt is on a random level, saved the way the game saves.
        if (cardSeen_ || store.getIntegerForKey("is_save_game") != 1) return;
        cardSeen_ = true;
        GameProgress save;
        SavedGame::load(save);
        save.gameLevel = 1 + static_cast<int>(random_() % 100);
        SavedGame::save(save);
    }
    void onLevel() {
        cardSeen_ = false;
        offerAnswered_ = false;
        held_ = engine::KeyCode::Unknown;
        framesLeft_ = 0;
    }

    void onMenu(MenuScene& menu) {
        if (isNew(menu)) menu.createNewGame();
    }

    int levelsStarted = 0;

  private:
    // Out of lives: mostly watch the video for a life, sometimes give up.
    void answerOffer(GameScene& game) {
        if (offerAnswered_ || game.progress.countLife >= 0) return;
        offerAnswered_ = true;
        if (random_() % 4 == 0)
            game.activeGameOver();
        else
            game.showRewardVideos();
    }

    static constexpr int kSeenTag = 0x50a7;

    torvek::test::TestApp& app_;
    std::mt19937 random_;
    bool offerAnswered_ = false;
    bool cardSeen_ = false;
    engine::KeyCode held_ = engine::KeyCode::Unknown;
    int framesLeft_ = 0;
};

TEST(SoakTest, RandomPlayKeepsTheInvariantsAndTheHeapFlat) {
    const float seconds = soakSeconds();
    const int frames = static_cast<int>(seconds * 60);
    const size_t heapBeforeApp = liveHeapBytes();
    const int warmFrame = frames / 4;
    size_t heapWarm = 0, heapEnd = 0, heapMost = 0;
    int levels = 0, recurringLevels = 0, savesChecked = 0;
    double slowestFrame = 0, slowestSavingFrame = 0, slowestChangeFrame = 0;
    std::map<int, size_t> heapAtLevelStart;
    size_t mostGrowthPerLevel = 0;
    {
        torvek::test::TestAppOptions options;
        options.seed = 20261223;
        torvek::test::TestApp app(options);
        app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
        app.bridgePeer().answer("showRewardedVideoAd", "getRewardFromAd");
        app.launch(TorvekApp::levelFirstScene());
        RandomPlayer player(app, options.seed);
        LevelWatch watch;

        for (int frame = 0; frame < frames; ++frame) {
            const engine::Scene* sceneBefore = app.runningScene();
            const int flushesBefore = app.engine().settings().getFlushCount();
            const double frameStart = threadSeconds();
            app.step();
            const double frameSeconds = threadSeconds() - frameStart;
            // Frames that write the data files (each synced to the disk) or build the next screen are timed
            // apart: they come once at the end of an attempt, while the level stands still.
            if (app.engine().settings().getFlushCount() != flushesBefore) {
                slowestSavingFrame = std::max(slowestSavingFrame, frameSeconds);
                ASSERT_EQ(mixedSave(app.dataDir()), "") << "after " << frame << " frames";
                ++savesChecked;
            } else if (app.runningScene() != sceneBefore) {
                slowestChangeFrame = std::max(slowestChangeFrame, frameSeconds);
            } else {
                slowestFrame = std::max(slowestFrame, frameSeconds);
                if (kTimedBuild) {
                    ASSERT_LE(frameSeconds, kMaxFrameSeconds)
                        << "frame " << frame << " took " << frameSeconds * 1000 << " ms";
                }
            }
            // The harness records every sound and bridge message; only the game's own memory is measured.
            app.audio().clearCalls();
            app.bridgePeer().clearSent();
            engine::Scene* running = app.runningScene();
            GameScene* game = app.level();
            const bool onStage = game && running && game->getParent() == running;
            if (onStage) {
                const bool isNewLevel = RandomPlayer::isNew(*game);
                if (isNewLevel) watch.start(*game);
                std::string broken = brokenInvariant(*game);
                if (broken.empty()) broken = watch.check(*game, torvek::test::TestApp::kFrame, levels + 1);
                ASSERT_EQ(broken, "") << "after " << frame << " frames, level " << game->progress.gameLevel;
                if (isNewLevel) {
                    // A level that comes back starts on the heap where it started before: a level leaves
                    // nothing behind.
                    if (frame > warmFrame) {
                        const size_t heap = liveHeapBytes();
                        auto [first, added] = heapAtLevelStart.emplace(game->progress.gameLevel, heap);
                        if (!added && heap > first->second)
                            mostGrowthPerLevel = std::max(mostGrowthPerLevel, heap - first->second);
                        recurringLevels += added ? 0 : 1;
                    }
                    ++levels;
                    player.onLevel();
                }
                if (!app.stage().isInTransition()) player.playFrame(*game);
            } else if (MenuScene* menu = torvek::test::findNode<MenuScene>(running)) {
                if (!app.stage().isInTransition()) player.onMenu(*menu);
            } else {
                player.onCard(app.engine().settings());
            }
            if (frame == warmFrame) heapWarm = liveHeapBytes();
            if (frame > warmFrame) heapMost = std::max(heapMost, liveHeapBytes());
        }
        heapEnd = liveHeapBytes();
    }
    const size_t heapAfterApp = liveHeapBytes();
    std::printf(
        "soak: %.0f s of game time, %d levels started (%d of them again), live heap %.2f MB warm and %.2f MB "
        "at the end (%.2f MB most), a returning level started at most %zu bytes above its first start, "
        "%.2f MB before the app and %.2f MB after it; %d saves checked; the slowest frame took %.2f ms of "
        "processor time (%.2f ms with a save, %.2f ms with a new screen)\n",
        seconds, levels, recurringLevels, heapWarm / 1048576.0, heapEnd / 1048576.0, heapMost / 1048576.0,
        mostGrowthPerLevel, heapBeforeApp / 1048576.0, heapAfterApp / 1048576.0, savesChecked,
        slowestFrame * 1000, slowestSavingFrame * 1000, slowestChangeFrame * 1000);
    EXPECT_GT(levels, 1) << "the player never got past its first level";
    EXPECT_GT(savesChecked, 1) << "no save was checked";
    EXPECT_LT(heapEnd, heapWarm + (size_t{1} << 20)) << "the heap grew while playing";
    EXPECT_LT(mostGrowthPerLevel, size_t{64} << 10) << "levels leave memory behind";
    EXPECT_LT(heapAfterApp, heapBeforeApp + (size_t{1} << 20)) << "the app left memory behind";
}

}  // namespace
