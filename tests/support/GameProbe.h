#pragma once

#include <string>

#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/formats/Plist.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "model/GameTypes.h"
#include "model/Titles.h"

// Looking into and setting up the real game from tests: finding nodes in the scene graph, emptying a level's
// board so a test lays out only what it needs, and writing a saved game before the app starts.
namespace torvek::test {

// The first node of type T under `root`, `root` included (depth first), or null.
template <class T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (T* hit = dynamic_cast<T*>(root)) return hit;
    for (const auto& child : root->getChildren())
        if (T* hit = findNode<T>(child.get())) return hit;
    return nullptr;
}

// The first label under `root` (depth first) whose text contains `text`, or null.
inline engine::Label* findLabel(engine::Node* root, const std::string& text) {
    if (!root) return nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(root))
        if (label->getString().find(text) != std::string::npos) return label;
    for (const auto& child : root->getChildren())
        if (engine::Label* hit = findLabel(child.get(), text)) return hit;
    return nullptr;
}

// Every brick on the board becomes ground; rocks stay.
inline void clearBricks(GameScene& scene) {
    for (int i = 0; i < kBoardColumns; ++i)
        for (int j = 0; j < kBoardRows; ++j)
            if (scene.level.board[i][j]->getTitlesType() == titleBrick)
                scene.level.board[i][j]->setTitlesType(titleEmpty);
}

// Takes the level's enemies off the board (without the points a blast would give).
inline void removeEnemies(GameScene& scene) {
    for (BaseEnemy* enemy : scene.level.enemies) enemy->removeFromParent();
    scene.level.enemies.clear();
}

// Hides the door and the power-up far off the board: no blast reaches them and no step completes the level.
inline void parkDoorAndPowerUp(GameScene& scene) {
    if (scene.level.door) {
        scene.level.door->setVisible(false);
        scene.level.door->setPosition(kParkedCoord, kParkedCoord);
        scene.level.doorRect = scene.level.door->getBoundingBox();
    }
    if (scene.level.playerUtility) {
        scene.level.playerUtility->setVisible(false);
        scene.level.playerUtility->setPosition(kParkedCoord, kParkedCoord);
    }
}

// A board of rocks alone: no bricks, no enemies, the door and the power-up parked.
inline void clearBoard(GameScene& scene) {
    clearBricks(scene);
    removeEnemies(scene);
    parkDoorAndPowerUp(scene);
}

// What an earlier attempt leaves behind for a level to continue: the store's three keys and the saved-game
// file's nine entries.
struct SavedGame {
    int level = 1;
    int utilityFinished = 0;
    int score = 0;
    int lives = 2;
    int bombs = 1;
    int length = 1;
    int speed = 0, wall = 0, throughBomb = 0, control = 0, proof = 0;
};

// Writes `save` into the store (flushed) and as "game_data.plist" in `writablePath`, which ends with a '/';
// false when the file could not be written.
inline bool writeSavedGame(engine::Settings& store, const std::string& writablePath, const SavedGame& save) {
    store.setIntegerForKey("is_save_game", 1);
    store.setIntegerForKey("game_level", save.level);
    store.setIntegerForKey("utility_level_finished", save.utilityFinished);
    store.flush();
    engine::ValueMap file;
    file["game_score"] = engine::Value(save.score);
    file["count_life"] = engine::Value(save.lives);
    file["usable_bomb_number"] = engine::Value(save.bombs);
    file["bomb_expolding_length"] = engine::Value(save.length);
    file["is_player_speed_up"] = engine::Value(save.speed);
    file["is_though_wall"] = engine::Value(save.wall);
    file["is_though_bomb"] = engine::Value(save.throughBomb);
    file["is_control_bomb"] = engine::Value(save.control);
    file["is_non_exploding"] = engine::Value(save.proof);
    return engine::plist::writeFile(file, writablePath + "game_data.plist");
}

}  // namespace torvek::test
