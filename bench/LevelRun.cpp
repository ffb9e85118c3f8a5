// Plays level 100 headless for a given number of frames through the desktop host, drawing into its surface,
// with a fresh data directory: the program whose peak memory the start-up benchmark reads. The player is
// walled in at the start, so that the whole run is play (no death, no popup). Exits 3 if the player died
// all the same.
// Usage: torvek_bench_level_run DATA_DIR FRAMES
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/Titles.h"
#include "perf/HeavyLevel.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"
#include "player/TorvekManPlayer.h"

namespace {

// Notes, every frame, whether the level has stopped (a death or an end).
class StillPlaying : public engine::Node {
  public:
    explicit StillPlaying(const TorvekApp& app) : app(app) {}
    void update(float) override {
        GameScene* scene = app.runningLevel();
        if (!scene || scene->level.isPauseGame || scene->level.player->getPlayerDeadStatus()) stopped = true;
    }
    static bool stopped;
    const TorvekApp& app;
};
bool StillPlaying::stopped = false;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string dir = std::string(argv[1]) + "/";
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (frames <= 0) return 2;
    {
        engine::Settings store(engine::Engine::settingsFilePath(dir));
        torvek::test::HeavyLevel::storeSavedGame(store, dir, torvek::test::HeavyLevel::kLevel,
                                                 torvek::test::HeavyLevel::kBombs,
                                                 torvek::test::HeavyLevel::kBlastLength);
    }
    DesktopOptions options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = dir;
    options.resourceDir = TORVEK_RESOURCE_DIR;
    options.seed = 1;
    auto level = [](TorvekApp& app) {
        engine::RefPtr<engine::Scene> scene = GameScene::createScene(app.services());
        if (GameScene* game = app.runningLevel()) {
            game->level.board[1][2]->setTitlesType(titleRock);
            game->level.board[2][1]->setTitlesType(titleRock);
        }
        engine::RefPtr<StillPlaying> watch(new StillPlaying(app));
        scene->addChild(watch.get());
        watch->scheduleUpdate();
        return scene;
    };
    const int status = DesktopHost(options, level).run();
    return status != 0 ? status : StillPlaying::stopped ? 3 : 0;
}
