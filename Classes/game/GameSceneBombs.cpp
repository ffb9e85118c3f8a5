/*
 * Runs a bomb from being laid to the end of its blast, and works out what the blast does to tiles,
 * the door, the power-up, other bombs, enemies and the player. Laying puts a pooled bomb in
 * activeBombs. handleBombExploding moves it to explodingBombs and applies the one-time effects,
 * while checkExplodeObject keeps testing the listed blasts against the player and enemies.
 * handleBombExploded ends the cycle by freeing the cell and the slot. Priorities number the laid
 * bombs from 1, oldest first, and activeBombCount has to stay in step with them.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "bombs/Bomb.h"
#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "game/GameScene.h"
#include "game/GameUtility.h"
#include "game/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

constexpr float kDoorWaveDelay = 0.5f;
// Must stay above any possible activeBombCount, so that idle bombs in the pool drop out of the
// renumbering and are not taken for the oldest bomb.
constexpr int kIdlePriority = 1000;

template <class T>
void removeAll(std::vector<T*>& list, T* item) {
    // The remaining items keep their order, and an item that is not in the list leaves it
    // unchanged.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool hitsAny(const engine::Rect& target, const engine::Rect& left, const engine::Rect& right,
             const engine::Rect& up, const engine::Rect& down) {
    return target.intersectsRect(left) || target.intersectsRect(right) || target.intersectsRect(up) ||
           target.intersectsRect(down);
}

}  // namespace

// The limit counts bombs whose blast is still running, because activeBombCount drops only when
// handleBombExploded finishes with them.
void GameScene::putBombCommand() {
    // A level whose player could not be made (its sprite sheet is missing) lays nothing.
    if (activeBombCount == usableBombNumber || isPauseGame || !player) return;
    activateBomb(gameUtility->getBomb());
}

void GameScene::activateBomb(Bomb* bomb) {
    engine::Engine::get().audio().playEffect("put-bomb.wav", false, 1.0f, 0.0f, 1.0f);
    playerPos = player->getPosition();
    const engine::Vec2 cell = GameUtility::getCellOfPoint(playerPos);
    const int i = static_cast<int>(cell.x);
    const int j = static_cast<int>(cell.y);
    // These refusals come before the cell is marked and the count raised, so a refused bomb leaves
    // nothing to undo. A cell without a tile counts as free ground.
    if (!isInsideBoard(i, j)) return;
    if (board[i][j] && board[i][j]->getTitlesType() != titleEmpty) return;
    if (gameUtility->isPosBombAlreadyUsedByIndex(i, j)) return;

    gameUtility->activateBombPosByIndex(bomb, i, j);
    activeBombCount += 1;
    // The count has already been raised, so the first bomb gets 1 and the next one 2.
    bomb->setExplodingPriority(activeBombCount);
    activeBombs.push_back(bomb);
    // With remote control no fuse runs: the bomb waits for explodeCommand or for the blast of
    // another bomb.
    if (!isControlBomb) bomb->runFuse();
}

void GameScene::explodingCommand(Bomb* bomb) {
    // An explosion that falls due during a pause is only noted on the bomb; handleUnpauseGame
    // calls this method again for it.
    if (isPauseGame) {
        bomb->setPauseExploding(true);
        return;
    }
    if (!bomb->isVisible() || bomb->getAlreadyExploded()) return;
    bomb->stopAllActions();
    // Set before the blast starts, because explodeOtherBomb skips bombs that carry this flag.
    // Without it two bombs in reach of each other could keep setting each other off.
    bomb->setAlreadyExploded(true);
    const std::array<int, 4> arms = checkDirLenExplosion(bomb);
    bomb->explodeBombCommand(bombExplodingLength, arms[0], arms[1], arms[2], arms[3]);
}

// Counts the free cells in each direction and collects the explosive tiles that stop an arm. With
// a reach of 3 and a brick two cells to the right, k = 1 sets the length to 1 and k = 2 stores the
// brick and stops, so the right arm stays 1.
std::array<int, 4> GameScene::checkDirLenExplosion(Bomb* bomb) {
    std::vector<Titles*>& stoppedAt = bomb->getExplodedTitles();
    // Bombs are reused from the pool, so tiles from an earlier blast must not stay in the list.
    stoppedAt.clear();
    const engine::Vec2 cell = GameUtility::getCellOfPoint(bomb->getPosition());
    const int ci = static_cast<int>(cell.x);
    const int cj = static_cast<int>(cell.y);
    // The order of these steps fixes the order of the returned lengths, which explodingCommand
    // hands on by position.
    constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

    std::array<int, 4> lengths{};
    for (int d = 0; d < 4; ++d) {
        int length = 0;
        for (int k = 1; k <= bombExplodingLength; ++k) {
            const int i = ci + kSteps[d][0] * k;
            const int j = cj + kSteps[d][1] * k;
            // The outer ring is rock, so this only guards against a bomb placed off the board.
            if (!isInsideBoard(i, j)) break;
            Titles* tile = board[i][j];
            if (tile && tile->getTitlesType() != titleEmpty) {
                if (tile->getExplosiveStatus()) stoppedAt.push_back(tile);
                break;
            }
            length = k;
        }
        lengths[d] = length;
    }
    return lengths;
}

// Sets off the oldest bomb only. It keeps priority 1 until its blast has ended, so another press
// during that time does nothing.
void GameScene::explodeCommand() {
    if (!isControlBomb || isPauseGame) return;
    std::vector<Bomb*>& pool = gameUtility->bombArr;
    for (size_t n = 0; n < pool.size(); ++n) {
        Bomb* bomb = pool[n];
        if (bomb->getExplodingPriority() == 1 && !bomb->getAlreadyExploded()) explodingCommand(bomb);
    }
}

void GameScene::handleBombExploding(Bomb* bomb) {
    removeAll(activeBombs, bomb);
    explodingBombs.push_back(bomb);
    const engine::Rect left = bomb->getLeftExplodingCheckRect();
    const engine::Rect right = bomb->getRightExplodingCheckRect();
    const engine::Rect up = bomb->getUpExplodingCheckRect();
    const engine::Rect down = bomb->getDownExplodingCheckRect();
    // The door comes before the tiles: a door that this blast is about to uncover is still hidden
    // here, so uncovering it does not also call enemies.
    explodeDoor(left, right, up, down);
    // Bursting bricks measures no arms, so the bomb's own list can be walked as it stands; the chained bombs
    // below only refill their own lists.
    exlodeTitle(bomb->getExplodedTitles());
    explodeOtherBomb(bomb, left, right, up, down);
}

void GameScene::explodeDoor(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                            const engine::Rect& down) {
    if (isPauseGame || !door || !door->isVisible()) return;
    if (!hitsAny(doorRect, left, right, up, down)) return;
    // A wave already pending stays the one wave, neither doubled nor postponed: blasts of one chain bring
    // three enemies.
    if (!isScheduled(&GameScene::explodeDoorResult))
        scheduleOnce(&GameScene::explodeDoorResult, kDoorWaveDelay);
}

void GameScene::exlodeTitle(const std::vector<Titles*>& tiles) {
    for (Titles* tile : tiles) {
        // A brick hit again while it bursts keeps its first burst, so it turns empty when that one ends; one
        // whose burst has already ended stays empty ground.
        if (tile->getTitlesType() == titleBrick && tile->getNumberOfRunningActions() == 0)
            tile->brickExplode();
        // Positions are compared for exact equality, so the door and the power-up have to sit
        // precisely where their brick sits.
        if (door && !door->isVisible() && door->getPosition() == tile->getPosition()) door->setVisible(true);
        if (playerUtility && !playerUtility->isVisible() &&
            playerUtility->getPosition() == tile->getPosition())
            playerUtility->setVisible(true);
    }
}

void GameScene::explodeOtherBomb(Bomb* bomb, const engine::Rect& left, const engine::Rect& right,
                                 const engine::Rect& up, const engine::Rect& down) {
    // Walks by index and rereads the size, since setting off a bomb can lead to
    // handleBombExploding, which erases from this list and would invalidate an iterator.
    for (size_t n = 0; n < activeBombs.size(); ++n) {
        Bomb* other = activeBombs[n];
        if (other == bomb || !other->isVisible() || other->getAlreadyExploded()) continue;
        if (hitsAny(other->getBombRect(), left, right, up, down)) explodingCommand(other);
    }
}

void GameScene::checkExplodeObject(float) {
    for (size_t n = 0; n < explodingBombs.size(); ++n) {
        Bomb* bomb = explodingBombs[n];
        if (!bomb->isVisible() || !bomb->getAlreadyExploded()) continue;
        const engine::Rect left = bomb->getLeftExplodingCheckRect();
        const engine::Rect right = bomb->getRightExplodingCheckRect();
        const engine::Rect up = bomb->getUpExplodingCheckRect();
        const engine::Rect down = bomb->getDownExplodingCheckRect();
        checkExplodePlayer(left, right, up, down);
        checkExplodeEnemy(left, right, up, down);
    }
}

void GameScene::checkExplodePlayer(const engine::Rect& left, const engine::Rect& right,
                                   const engine::Rect& up, const engine::Rect& down) {
    if (isNonExploding || !player) return;
    // Several blasts may touch the player in one pass; handlePlayerDie ignores every call after
    // the first, so only one life is lost.
    if (hitsAny(player->getSmallTorvekPlayerRect(), left, right, up, down)) handlePlayerDie();
}

void GameScene::checkExplodeEnemy(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                                  const engine::Rect& down) {
    if (enemies.empty()) return;
    // The list is compacted as it is walked: the enemies killed here leave it in order, the others keep
    // theirs, and no side list is needed (an enemy appears once in the list).
    size_t kept = 0;
    for (size_t n = 0; n < enemies.size(); ++n) {
        BaseEnemy* enemy = enemies[n];
        if (!enemy->getEnemyDeadStatus() && hitsAny(enemy->getSmallEnemyRect(), left, right, up, down)) {
            enemy->enemyDying();
            updateScore(enemy->getEnemyPoint());
            continue;
        }
        enemies[kept++] = enemy;
    }
    // Cuts off the leftover tail. If the second and fourth of five enemies die, the others move to
    // slots 0, 1 and 2 and the size becomes 3.
    enemies.resize(kept);
}

void GameScene::handleBombExploded(Bomb* bomb) {
    resetExplodePriorityByRemoveBomb(bomb);
    const engine::Vec2 cell = bomb->getIndexPos();
    const int i = static_cast<int>(cell.x);
    const int j = static_cast<int>(cell.y);
    // The cell was read above because this overwrites it; parking first would leave the old cell
    // marked as used.
    bomb->setIndexPos(engine::Vec2(kParkedCoord, kParkedCoord));
    if (isInsideBoard(i, j)) gameUtility->setPosBombAlreadyUsedByIndex(i, j, false);
    removeAll(explodingBombs, bomb);
}

// Closes the gap a finished bomb leaves in the numbering. With bombs 1, 2 and 3, removing 2 turns
// 3 into 2 and lowers the count to 2; removing the newest shifts nothing.
void GameScene::resetExplodePriorityByRemoveBomb(Bomb* bomb) {
    const int p = bomb->getExplodingPriority();
    if (p < activeBombCount) {
        for (Bomb* other : gameUtility->bombArr) {
            const int q = other->getExplodingPriority();
            if (p < q && q <= activeBombCount) other->setExplodingPriority(q - 1);
        }
    }
    bomb->setExplodingPriority(kIdlePriority);
    activeBombCount -= 1;
}
