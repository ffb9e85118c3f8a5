/*
 * Lays bombs on the player's cell and resolves what their blasts do to tiles, door, power-up,
 * other bombs, player and enemies. A laid bomb waits in activeBombs, moves to explodingBombs when
 * its first blast step runs, and leaves that list when the blast ends. activeBombCount falls at
 * that end, so a bomb still bursting counts against the limit. explodingCommand must have measured
 * the arms before handleBombExploding runs, because the latter reads the rectangles and the tile
 * list this leaves in the bomb. checkExplodeObject then tests the listed blasts on each call.
 */
#include "bombs/BlastResolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bombs/BlastOutcomes.h"
#include "bombs/Bomb.h"
#include "bombs/BombPools.h"
#include "bombs/PlayerUtility.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "model/BoardGrid.h"
#include "model/BoardRules.h"
#include "model/GameProgress.h"
#include "model/GameUtility.h"
#include "model/LevelState.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

// Lies above activeBombCount as long as fewer than 1000 bombs are out, so the renumbering and the
// search for bomb 1 both pass over an idle bomb.
constexpr int kIdlePriority = 1000;

// Keeps the order of what remains, which activeBombs needs to stay oldest first; an item that is
// not in the list changes nothing.
template <class T>
void removeAll(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool hitsAny(const engine::Rect& target, const engine::Rect& left, const engine::Rect& right,
             const engine::Rect& up, const engine::Rect& down) {
    return target.intersectsRect(left) || target.intersectsRect(right) || target.intersectsRect(up) ||
           target.intersectsRect(down);
}

// The smallest box holding a blast's four arms, to rule out at once a target that touches none: one that
// misses the box misses every arm. With a coordinate that is not a number nothing is ruled out.
class ArmBox {
  public:
    // std::min and std::max give results that depend on the argument order once a NaN is among
    // them, so such a box is marked unusable and each target goes on to the full arm test.
    ArmBox(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
           const engine::Rect& down)
        : minX(std::min({left.getMinX(), right.getMinX(), up.getMinX(), down.getMinX()})),
          maxX(std::max({left.getMaxX(), right.getMaxX(), up.getMaxX(), down.getMaxX()})),
          minY(std::min({left.getMinY(), right.getMinY(), up.getMinY(), down.getMinY()})),
          maxY(std::max({left.getMaxY(), right.getMaxY(), up.getMaxY(), down.getMaxY()})),
          usable(allNumbers(left) && allNumbers(right) && allNumbers(up) && allNumbers(down)) {}

    bool missedBy(const engine::Rect& target) const {
        // The comparisons are strict, so a target whose edge just meets the box is not ruled out
        // here but left to hitsAny.
        return usable && (target.getMaxX() < minX || maxX < target.getMinX() || target.getMaxY() < minY ||
                          maxY < target.getMinY());
    }

  private:
    static bool allNumbers(const engine::Rect& r) {
        return !std::isnan(r.getMinX()) && !std::isnan(r.getMaxX()) && !std::isnan(r.getMinY()) &&
               !std::isnan(r.getMaxY());
    }
    float minX, maxX, minY, maxY;
    bool usable;
};

}  // namespace

void BlastResolver::putBombCommand() {
    // A level whose player could not be made (its sprite sheet is missing) lays nothing.
    if (activeBombCount == progress.usableBombNumber || level.isPauseGame || !level.player) return;
    activateBomb(level.bombPools->getBomb());
}

void BlastResolver::activateBomb(Bomb* bomb) {
    engine::Engine::get().audio().playEffect("put-bomb.wav", false, 1.0f, 0.0f, 1.0f);
    // The bomb belongs to the cell under the player's position, not to the exact position. A cell
    // off the board, one with a tile that is not empty, or one already marked as holding a bomb is
    // refused before any count or list changes.
    const BoardCell cell = cellOfPoint(level.player->getPosition());
    const int i = cell.column;
    const int j = cell.row;
    if (!isInsideBoard(i, j)) return;
    if (level.board[i][j] && level.board[i][j]->getTitlesType() != titleEmpty) return;
    if (level.gameUtility->isPosBombAlreadyUsedByIndex(i, j)) return;

    level.bombPools->activateBombPosByIndex(bomb, i, j);
    activeBombCount += 1;
    // The number is the count after raising it: the first bomb gets 1, the next 2. Number 1 is
    // therefore the oldest, which explodeCommand relies on.
    bomb->setExplodingPriority(activeBombCount);
    activeBombs.push_back(bomb);
    // With the remote power no fuse runs: the bomb waits for explodeCommand or for another bomb's
    // blast.
    if (!progress.isControlBomb) bomb->runFuse();
}

void BlastResolver::explodingCommand(Bomb* bomb, bool chained) {
    if (level.isPauseGame) {
        // The bomb is not marked as exploded here, so a later call can still set it off.
        bomb->setPauseExploding(true);
        return;
    }
    // Two bombs in each other's reach would otherwise set each other off again; the exploded mark
    // lets each go through once per laying.
    if (!bomb->isVisible() || bomb->getAlreadyExploded()) return;
    // Ends a fuse still burning on the bomb when a detonation or another blast came first. The
    // blast itself runs on the bomb's sprite, so this call does not touch it.
    bomb->stopAllActions();
    bomb->setAlreadyExploded(true);
    const std::array<int, 4> arms = checkDirLenExplosion(bomb);
    bomb->explodeBombCommand(progress.bombExplodingLength, arms[0], arms[1], arms[2], arms[3], chained);
}

std::array<int, 4> BlastResolver::checkDirLenExplosion(Bomb* bomb) {
    std::vector<Titles*>& stoppedAt = bomb->getExplodedTitles();
    stoppedAt.clear();
    // A missing tile and an empty one both count as open ground; any other tile hands over its own
    // explosive status. The arms come back as left, right, up, down, the order in which
    // explodingCommand passes them on.
    const BlastReach reach =
        blastReachFrom(cellOfPoint(bomb->getPosition()), progress.bombExplodingLength, [this](int i, int j) {
            const Titles* tile = level.board[i][j];
            if (!tile || tile->getTitlesType() == titleEmpty) return TileFacts{};
            return TileFacts{true, tile->getExplosiveStatus()};
        });
    for (int n = 0; n < reach.burstingCount; ++n)
        stoppedAt.push_back(level.board[reach.bursting[n].column][reach.bursting[n].row]);
    return reach.arms;
}

void BlastResolver::explodeCommand() {
    if (!progress.isControlBomb || level.isPauseGame) return;
    std::vector<Bomb*>& pool = level.bombPools->bombArr;
    for (size_t n = 0; n < pool.size(); ++n) {
        Bomb* bomb = pool[n];
        // A bomb keeps number 1 until handleBombExploded renumbers the rest, so a second
        // detonation during its blast finds it already exploded and sets off nothing.
        if (bomb->getExplodingPriority() == 1 && !bomb->getAlreadyExploded()) explodingCommand(bomb);
    }
}

void BlastResolver::handleBombExploding(Bomb* bomb) {
    // The bomb changes lists before anything is resolved: explodeOtherBomb then walks just the
    // bombs still waiting, and checkExplodeObject tests this one until its blast ends.
    removeAll(activeBombs, bomb);
    explodingBombs.push_back(bomb);
    const engine::Rect left = bomb->getLeftExplodingCheckRect();
    const engine::Rect right = bomb->getRightExplodingCheckRect();
    const engine::Rect up = bomb->getUpExplodingCheckRect();
    const engine::Rect down = bomb->getDownExplodingCheckRect();
    // Comes before the bricks burst: a door that this same blast uncovers is still hidden here and
    // brings no wave.
    explodeDoor(left, right, up, down);
    // Bursting bricks measures no arms, so the bomb's own list can be walked as it stands; the chained bombs
    // below only refill their own lists.
    exlodeTitle(bomb->getExplodedTitles());
    explodeOtherBomb(bomb, left, right, up, down);
}

void BlastResolver::explodeDoor(const engine::Rect& left, const engine::Rect& right, const engine::Rect& up,
                                const engine::Rect& down) {
    if (level.isPauseGame || !level.door || !level.door->isVisible()) return;
    if (!hitsAny(level.doorRect, left, right, up, down)) return;
    // A wave already pending stays the one wave, neither doubled nor postponed: blasts of one chain bring
    // three enemies.
    outcomes.scheduleDoorWave();
}

void BlastResolver::exlodeTitle(const std::vector<Titles*>& tiles) {
    for (Titles* tile : tiles) {
        // A brick hit again while it bursts keeps its first burst, so it turns empty when that one ends; one
        // whose burst has already ended stays empty ground.
        if (tile->getTitlesType() == titleBrick && tile->getNumberOfRunningActions() == 0)
            tile->brickExplode();
        // The door and the power-up are matched to the brick by exact position, so they must sit
        // at precisely the tile's coordinates. They show as soon as the burst begins, not when it
        // ends.
        if (level.door && !level.door->isVisible() && level.door->getPosition() == tile->getPosition())
            level.door->setVisible(true);
        if (level.playerUtility && !level.playerUtility->isVisible() &&
            level.playerUtility->getPosition() == tile->getPosition())
            level.playerUtility->setVisible(true);
    }
}

void BlastResolver::explodeOtherBomb(Bomb* bomb, const engine::Rect& left, const engine::Rect& right,
                                     const engine::Rect& up, const engine::Rect& down) {
    // explodingCommand does not take the chained bomb out of activeBombs; that happens in its own
    // first step, a pass later, so the list does not shrink under this walk.
    for (size_t n = 0; n < activeBombs.size(); ++n) {
        Bomb* other = activeBombs[n];
        if (other == bomb || !other->isVisible() || other->getAlreadyExploded()) continue;
        if (hitsAny(other->getBombRect(), left, right, up, down)) explodingCommand(other, true);
    }
}

void BlastResolver::checkExplodeObject(float) {
    for (size_t n = 0; n < explodingBombs.size(); ++n) {
        Bomb* bomb = explodingBombs[n];
        // The bomb itself stays visible during its blast, as its first step hides just the sprite
        // inside it.
        if (!bomb->isVisible() || !bomb->getAlreadyExploded()) continue;
        const engine::Rect left = bomb->getLeftExplodingCheckRect();
        const engine::Rect right = bomb->getRightExplodingCheckRect();
        const engine::Rect up = bomb->getUpExplodingCheckRect();
        const engine::Rect down = bomb->getDownExplodingCheckRect();
        checkExplodePlayer(left, right, up, down);
        checkExplodeEnemy(left, right, up, down);
    }
}

void BlastResolver::checkExplodePlayer(const engine::Rect& left, const engine::Rect& right,
                                       const engine::Rect& up, const engine::Rect& down) {
    // The protection covers the player alone; enemies are still tested. Two blasts over the player
    // in one pass report two hits, so handlePlayerDie has to bear being called again.
    if (progress.isNonExploding || !level.player) return;
    if (hitsAny(level.player->getSmallTorvekPlayerRect(), left, right, up, down)) outcomes.handlePlayerDie();
}

void BlastResolver::checkExplodeEnemy(const engine::Rect& left, const engine::Rect& right,
                                      const engine::Rect& up, const engine::Rect& down) {
    if (level.enemies.empty()) return;
    // The list is compacted as it is walked: the enemies killed here leave it in order, the others keep
    // theirs, and no side list is needed (an enemy appears once in the list).
    const ArmBox box(left, right, up, down);
    size_t kept = 0;
    // With enemies A, B, C and B hit, A stays in slot 0, C moves to slot 1 and the list is cut to
    // 2. Neither enemyDying nor updateScore may remove entries from the list meanwhile, since the
    // walk goes on by index.
    for (size_t n = 0; n < level.enemies.size(); ++n) {
        BaseEnemy* enemy = level.enemies[n];
        // An enemy already marked dead stays in the list untested, so it earns no points a second
        // time.
        if (!enemy->getEnemyDeadStatus()) {
            const engine::Rect target = enemy->getSmallEnemyRect();
            if (!box.missedBy(target) && hitsAny(target, left, right, up, down)) {
                enemy->enemyDying();
                outcomes.updateScore(enemy->getEnemyPoint());
                continue;
            }
        }
        level.enemies[kept++] = enemy;
    }
    level.enemies.resize(kept);
}

void BlastResolver::handleBombExploded(Bomb* bomb) {
    resetExplodePriorityByRemoveBomb(bomb);
    // The bomb has already been moved off the board by its reset, so its cell is read from the
    // index position, which must be used to free the cell before it is lost.
    const engine::Vec2 cell = bomb->getIndexPos();
    const int i = static_cast<int>(cell.x);
    const int j = static_cast<int>(cell.y);
    bomb->setIndexPos(engine::Vec2(kParkedCoord, kParkedCoord));
    if (isInsideBoard(i, j)) level.gameUtility->setPosBombAlreadyUsedByIndex(i, j, false);
    removeAll(explodingBombs, bomb);
}

// Closes the gap the finished bomb leaves, so the numbers run from 1 to the count again. With
// bombs 1, 2, 3 out and 2 finishing, 3 becomes 2 and the count 2, and the next bomb laid gets 3.
// The last number leaves no gap and skips the walk.
void BlastResolver::resetExplodePriorityByRemoveBomb(Bomb* bomb) {
    const int p = bomb->getExplodingPriority();
    if (p < activeBombCount) {
        for (Bomb* other : level.bombPools->bombArr) {
            const int q = other->getExplodingPriority();
            if (p < q && q <= activeBombCount) other->setExplodingPriority(q - 1);
        }
    }
    bomb->setExplodingPriority(kIdlePriority);
    // Lowered after the walk, which needs the old count to recognise the highest number still in
    // use. This must run once per laid bomb.
    activeBombCount -= 1;
}
