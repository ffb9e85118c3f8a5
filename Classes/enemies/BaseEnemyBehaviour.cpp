/*
 * Decides each frame where an enemy walks: two ways of wandering and a chase. Both wanderings
 * share wanderStep and differ only in the decision it calls, which picks dirCommand from the open
 * neighbour cells. The chase follows getShortestPath cell by cell and falls back to wandering when
 * there is no path. It keeps dirCommand and distanceCounter in order so that wandering can take
 * over between cell centres.
 */
#include <cmath>
#include <cstdlib>

#include "enemies/BaseEnemy.h"
#include "model/GameRandom.h"

namespace {

struct Neighbour {
    moveDirection dir;
    int dColumn;
    int dRow;
};
// The order in which open directions are listed; random choices index this order.
constexpr Neighbour kDecisionOrder[] = {
    {moveRight, 1, 0}, {moveUp, 0, 1}, {moveLeft, -1, 0}, {moveDown, 0, -1}};

bool holds(const moveDirection (&open)[4], int count, moveDirection dir) {
    for (int k = 0; k < count; ++k) {
        if (open[k] == dir) return true;
    }
    return false;
}

}  // namespace

// Entries past the returned count are left unset. With only the cells to the right and below open,
// the list is moveRight, moveDown and the count 2.
int BaseEnemy::collectOpenDirections(Board board, moveDirection (&open)[4]) const {
    const engine::Vec2& p = getPosition();
    const int i = cellIndex(p.x);
    const int j = cellIndex(p.y);
    int count = 0;
    for (const Neighbour& n : kDecisionOrder) {
        const engine::Vec2 cell(static_cast<float>(i + n.dColumn), static_cast<float>(j + n.dRow));
        if (canMoveAtCoord(cell, board)) open[count++] = n.dir;
    }
    return count;
}

void BaseEnemy::wanderStep(float dt, Board board, void (BaseEnemy::*decide)(Board)) {
    if (!enemyRun || enemyDeadStatus) return;
    const bool tileAhead = isEnemyCollidedTile(board);
    const bool bombAhead = isEnemyCollidedBomb();
    // A blocked frame only turns; the walk goes on in the next one. The snap comes before the
    // decision because it works along the old direction.
    if (tileAhead || bombAhead) {
        correctEnemyPos();
        (this->*decide)(board);
        return;
    }
    distanceCounter += enemySpeed * dt;
    // The surplus is dropped along with the overshoot: at 33 plus a step of 3 the counter goes
    // from 36 to 0 and the snap takes the enemy back to the centre, so errors do not add up.
    if (distanceCounter >= turnDistance) {
        distanceCounter = 0;
        correctEnemyPos();
        (this->*decide)(board);
    }
    enemyMovingByCommand(dt);
}

void BaseEnemy::randomMovingByTurningAtCrossing(float dt, Board board) {
    wanderStep(dt, board, &BaseEnemy::setDirCommandAtCrossing);
}

void BaseEnemy::randomMovingByTurningAtRandomDistance(float dt, Board board) {
    wanderStep(dt, board, &BaseEnemy::setDirCommandForRandomMoving);
}

// With no way open the command stays and the enemy waits. A dead end turns it back, and a corridor
// is walked straight on. With three or four ways open the draw includes the way it came.
void BaseEnemy::setDirCommandAtCrossing(Board board) {
    moveDirection open[4];
    const int n = collectOpenDirections(board, open);
    switch (n) {
        case 1:
            dirCommand = open[0];
            break;
        case 2: {
            if (holds(open, n, dirCommand)) break;
            // Blocked head-on with two ways out: follow the bend, or take either branch of a T.
            const bool horizontal = dirCommand == moveRight || dirCommand == moveLeft;
            const bool vertical = dirCommand == moveUp || dirCommand == moveDown;
            if (!horizontal && !vertical) break;
            const moveDirection first = horizontal ? moveUp : moveRight;
            const moveDirection second = horizontal ? moveDown : moveLeft;
            const bool firstOpen = holds(open, n, first);
            const bool secondOpen = holds(open, n, second);
            // The list then holds exactly these two, so either index is a branch. Walking right
            // with left and up open, the enemy takes up rather than turning back.
            if (firstOpen && secondOpen) {
                dirCommand = open[GameRandom::next() % 2];
            } else if (firstOpen) {
                dirCommand = first;
            } else if (secondOpen) {
                dirCommand = second;
            }
            break;
        }
        case 3:
        case 4:
            dirCommand = open[GameRandom::next() % n];
            break;
        default:
            break;
    }
}

// Unlike the crossing rule, this may turn back in the middle of a corridor, as both its ways are
// in the draw.
void BaseEnemy::setDirCommandForRandomMoving(Board board) {
    moveDirection open[4];
    const int n = collectOpenDirections(board, open);
    if (n == 1) {
        dirCommand = open[0];
    } else if (n > 1) {
        dirCommand = open[GameRandom::next() % n];
    }
}

void BaseEnemy::chasePlayer(float dt, Board board, const engine::Node* player) {
    if (!enemyRun || enemyDeadStatus) return;
    engine::Vec2 e = getPosition();
    shortestPath.clear();
    if (player) {
        const engine::Vec2& target = player->getPosition();
        if (chaseRadius >= e.distance(target)) {
            const engine::Vec2 from(static_cast<float>(cellIndex(e.x)), static_cast<float>(cellIndex(e.y)));
            const engine::Vec2 to(static_cast<float>(cellIndex(target.x)),
                                  static_cast<float>(cellIndex(target.y)));
            // Copied, since the search reuses its list.
            shortestPath = getShortestPath(from, to, board);
        }
    }

    if (shortestPath.empty()) {
        // Done once, as the chase ends: the enemy may be between centres, and an old count would
        // put the next turn off the grid lines.
        if (chasePlayerActive) {
            correctDistanceCounterAndCommand();
            chasePlayerActive = false;
        }
        randomMovingByTurningAtCrossing(dt, board);
        return;
    }

    chasePlayerActive = true;
    // A path that is not empty holds at least the start and one more cell, as equal ends give
    // none.
    const engine::Vec2& nextCell = shortestPath[1];
    const engine::Vec2 next = cellCentre(static_cast<int>(nextCell.x), static_cast<int>(nextCell.y));
    const float dx = std::fabs(e.x - next.x);
    const float dy = std::fabs(e.y - next.y);
    // Off both lines of the next cell, the smaller offset goes first; equal offsets go sideways first.
    const bool moveSideways = dx > 0 && (dy == 0 || dy >= dx);
    // With dx 34 and dy 5 the enemy first closes the 5 points upright, then goes sideways along
    // the line.
    const bool moveUpright = !moveSideways && dy > 0 && (dx == 0 || dx > dy);
    if (moveSideways || moveUpright) {
        moveDirection facing;
        if (moveSideways) {
            facing = e.x < next.x ? moveRight : moveLeft;
        } else {
            facing = e.y > next.y ? moveDown : moveUp;
        }
        if (facing != direction) switchWalkAnimation(facing);
        const float step = enemySpeed * dt;
        // The limits stop the enemy exactly on the line, which makes its offset 0 for the
        // comparisons above; a step past it would swing back and forth.
        switch (facing) {
            case moveRight:
                e.x = std::min(e.x + step, next.x);
                break;
            case moveLeft:
                e.x = std::max(e.x - step, next.x);
                break;
            case moveDown:
                e.y = std::max(e.y - step, next.y);
                break;
            default:
                e.y = std::min(e.y + step, next.y);
                break;
        }
        setPosition(e);
    }
    // The tests and corrections of wandering read dirCommand, so it must match the way the chase
    // last faced.
    dirCommand = direction;
}
