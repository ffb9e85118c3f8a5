// Plays level 100 headless for a given number of frames through the desktop host, drawing into its surface,
// with a fresh data directory: the program whose peak memory the start-up benchmark reads.
// Usage: torvek_bench_level_run DATA_DIR FRAMES
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "perf/HeavyLevel.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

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
    return DesktopHost(options, [] { return GameScene::createScene(); }).run();
}
