// Any bytes as the first level's file: the level is built and played for a moment. The layout ends in
// bounded work (libFuzzer's time and memory limits catch one that does not), keeps its fixed rocks and free
// start cells, and always hides a door under a brick.
//
// Every input is read by the game's own level reader; what the file gives the layout is a handful of
// numbers, and a level is built and played only for numbers not built before (the seed is fixed, so the
// same numbers build the same level).
#include <array>
#include <set>
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"
#include "model/LevelFile.h"
#include "model/Titles.h"

namespace {

std::string levelPath;
using LevelNumbers = std::array<int32_t, 9>;
std::set<LevelNumbers> built;
// Bounds the memory of what was built; past it the set starts again.
constexpr size_t kMaxRemembered = 1u << 20;

void checkBoard(const GameScene& game) {
    using torvek::fuzz::require;
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            const Titles* tile = game.level.board[i][j];
            require(tile != nullptr, "a cell without a tile");
            const bool rock = i == 0 || j == 0 || i == kBoardColumns - 1 || j == kBoardRows - 1 ||
                              (i % 2 == 0 && j % 2 == 0);
            require((tile->getTitlesType() == titleRock) == rock, "a rock out of place");
        }
    }
    for (auto [i, j] : {std::pair{1, 1}, {1, 2}, {2, 1}})
        require(game.level.board[i][j]->getTitlesType() == titleEmpty, "a start cell is blocked");
    require(game.level.door != nullptr, "a level without a door");
    const engine::Vec2 at = game.level.door->getPosition();
    const Titles* under =
        game.level.board[static_cast<int>(at.x / kCellSize)][static_cast<int>(at.y / kCellSize)];
    require(under->getTitlesType() == titleBrick, "the door is not under a brick");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = torvek::fuzz::mirrorResources("GameLevel");
    levelPath = root + "/GameLevel/GameLevel1.plist";
    torvek::fuzz::installEngine(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!torvek::fuzz::writeBytes(levelPath, data, size)) return 0;
    const LevelFile file = LevelFile::read(1);
    LevelNumbers numbers{file.maxBrickQuantity, file.levelUtilityType};
    for (int kind = 0; kind < LevelFile::kEnemyKinds; ++kind) numbers[2 + kind] = file.enemyQuantity[kind];
    if (built.size() >= kMaxRemembered) built.clear();
    if (!built.insert(numbers).second) return 0;

    engine::Engine::get().settings().setIntegerForKey("is_save_game", 0);
    GameScene* game = nullptr;
    engine::RefPtr<engine::Scene> scene = torvek::fuzz::openLevel(game);
    torvek::fuzz::require(game != nullptr, "no game scene");
    checkBoard(*game);
    torvek::fuzz::show(scene.get());
    torvek::fuzz::step(5);
    torvek::fuzz::step(8, 0.25f);
    torvek::fuzz::clearStage();
    return 0;
}
