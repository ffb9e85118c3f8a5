#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "model/GameTypes.h"
#include "model/GameUtility.h"

class BaseEnemy;
class BombPools;
class PlayerUtility;
class Titles;
class TorvekManPlayer;

// What lies on the board of the running level, shared by the player's movement, the bombs, the power-up and
// the enemies. Owned by the game scene, which fills it while it builds the level; the nodes belong to the
// scene graph (boardLayer), the pointers here do not own them.
struct LevelState {
    Titles* board[kBoardColumns][kBoardRows] = {};
    // The level's cell grid, bomb occupancy grid and pools.
    engine::RefPtr<GameUtility> gameUtility;
    // The level's bombs and blast pictures (owned by the game scene).
    BombPools* bombPools = nullptr;
    // The node that scrolls with the player and holds everything on the board.
    engine::Node* boardLayer = nullptr;
    TorvekManPlayer* player = nullptr;
    // The enemies still alive, in the order they step.
    std::vector<BaseEnemy*> enemies;
    engine::Sprite* door = nullptr;
    engine::Rect doorRect;
    PlayerUtility* playerUtility = nullptr;
    // The level stands still: paused, or ended by a death or its completion.
    bool isPauseGame = false;
};
