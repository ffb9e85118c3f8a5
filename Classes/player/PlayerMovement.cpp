#include "player/PlayerMovement.h"

#include <cmath>

#include "model/BoardGrid.h"
#include "model/GameProgress.h"
#include "model/GameUtility.h"
#include "model/LevelState.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

// A step of 17 points or more could carry the player's centre into a rock's cell; a long frame is walked
// in several sub-steps of at most this length.
constexpr float kMaxStep = 16.0f;
// Bounds the work of an absurd frame time (over half a minute); far more than any walk across the board
// needs. Beyond it the rest of the frame's distance is dropped rather than taken in longer steps.
constexpr int kMaxSubSteps = 256;
constexpr float kSpeedNormal = 100.0f;
constexpr float kSpeedFast = 115.0f;
// |d| below this keeps a player nearly on the obstacle's lane from sliding.
constexpr float kSlideDeadZone = 4.0f;
// A slide within this distance of the neighbouring lane lands exactly on it.
constexpr float kSlideSnap = 1.0f;

// What the four directions differ in.
struct MoveAxis {
    int dx, dy;                   // the cell straight ahead
    bool horizontal;              // motion along x
    float sign;                   // +1 right and up, -1 left and down
    moveDirection positiveSlide;  // up for horizontal moves, right for vertical ones
    moveDirection negativeSlide;
};

const MoveAxis& axisOf(moveDirection dir) {
    static const MoveAxis kAxes[4] = {
        {1, 0, true, 1, moveUp, moveDown},       // moveRight
        {0, 1, false, 1, moveRight, moveLeft},   // moveUp
        {-1, 0, true, -1, moveUp, moveDown},     // moveLeft
        {0, -1, false, -1, moveRight, moveLeft}  // moveDown
    };
    return kAxes[dir];
}

void cellOf(const engine::Vec2& p, int& i, int& j) {
    const BoardCell cell = cellOfPoint(p);
    i = cell.column;
    j = cell.row;
}

float& motionCoord(engine::Vec2& p, const MoveAxis& a) {
    return a.horizontal ? p.x : p.y;
}
float& crossCoord(engine::Vec2& p, const MoveAxis& a) {
    return a.horizontal ? p.y : p.x;
}
float crossCoord(const engine::Vec2& p, const MoveAxis& a) {
    return a.horizontal ? p.y : p.x;
}

}  // namespace

void PlayerMovement::moveTorvekManPlayer(float dt) {
    if (!level.player || !level.player->getPlayerRunningStatus()) return;
    if (playerDirection != moveRight && playerDirection != moveUp && playerDirection != moveLeft &&
        playerDirection != moveDown) {
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const float speed = level.player->getTorvekPlayerSpeed();
    const float distance = speed * dt;
    int steps = 1;
    float stepTime = dt;
    if (distance > kMaxStep) {
        const float needed = std::ceil(distance / kMaxStep);
        steps = needed < static_cast<float>(kMaxSubSteps) ? static_cast<int>(needed) : kMaxSubSteps;
        stepTime = dt / static_cast<float>(steps);
        if (speed * stepTime > kMaxStep) stepTime = kMaxStep / speed;
    }
    for (int n = 0; n < steps; ++n) moveOneStep(playerDirection, stepTime);
}

bool PlayerMovement::isTorvekPlayerCollidedTitle(moveDirection dir) {
    collidedTiles.clear();
    if (!level.player || dir > moveDown || dir < moveRight) return false;
    int ci = 0;
    int cj = 0;
    cellOf(level.player->getPosition(), ci, cj);
    const MoveAxis& a = axisOf(dir);
    // The cell ahead and its two diagonal neighbours, in the order lower/left first.
    for (int k = -1; k <= 1; ++k) {
        const int i = a.horizontal ? ci + a.dx : ci + k;
        const int j = a.horizontal ? cj + k : cj + a.dy;
        if (!isInsideBoard(i, j)) continue;
        Titles* tile = level.board[i][j];
        if (tile && level.player->isCollideWithTile(tile, dir, progress.isThroughWall))
            collidedTiles.push_back(tile);
    }
    return !collidedTiles.empty();
}

bool PlayerMovement::isTorvekPlayerCollidedBomb(moveDirection dir) {
    if (progress.isThroughBomb) return false;
    if (!level.player || !level.gameUtility || dir > moveDown || dir < moveRight) return false;
    int ci = 0;
    int cj = 0;
    const engine::Vec2 p = level.player->getPosition();
    cellOf(p, ci, cj);
    const MoveAxis& a = axisOf(dir);
    const int i = ci + a.dx;
    const int j = cj + a.dy;
    if (!isInsideBoard(i, j) || !level.gameUtility->isPosBombAlreadyUsedByIndex(i, j)) return false;
    const engine::Vec2& centre = level.gameUtility->getCellCentre(i, j);
    const float ahead = a.horizontal ? a.sign * (centre.x - p.x) : a.sign * (centre.y - p.y);
    if (ahead > static_cast<float>(level.gameUtility->getTitleSize())) return false;
    collidedBombIndex = engine::Vec2(static_cast<float>(i), static_cast<float>(j));
    return true;
}

void PlayerMovement::correctTorvekPlayerPos(bool isHorizontal) {
    if (!level.player || !level.gameUtility) return;
    int ci = 0;
    int cj = 0;
    engine::Vec2 p = level.player->getPosition();
    cellOf(p, ci, cj);
    if (!isInsideBoard(ci, cj)) return;
    const engine::Vec2& c = level.gameUtility->getCellCentre(ci, cj);
    if (isHorizontal) {
        p.x = c.x;
    } else {
        p.y = c.y;
    }
    level.player->setPosition(p);
}

void PlayerMovement::updatePlayerSpeed() {
    if (level.player)
        level.player->setTorvekPlayerSpeed(progress.isPlayerSpeedUp ? kSpeedFast : kSpeedNormal);
}

// One frame of movement in `dir` (dir is one of the four walking directions).
void PlayerMovement::moveOneStep(moveDirection dir, float dt) {
    TorvekManPlayer* player = level.player;
    GameUtility* utility = level.gameUtility.get();
    if (!player || !utility) return;
    const MoveAxis& a = axisOf(dir);
    const float v = player->getTorvekPlayerSpeed();

    const bool tileHit = isTorvekPlayerCollidedTitle(dir);
    const bool bombHit = isTorvekPlayerCollidedBomb(dir);
    if (!tileHit && !bombHit) {
        player->runTorvekManPlayer(dir);
        playerPos = player->getPosition();
        motionCoord(playerPos, a) += a.sign * v * dt;
        player->setPosition(playerPos);
        return;
    }

    correctTorvekPlayerPos(a.horizontal);
    if ((tileHit && bombHit) || collidedTiles.size() >= 2) {
        player->runTorvekManPlayer(dir);
        return;
    }

    engine::Vec2 obstacle = tileHit ? collidedTiles[0]->getIndexInBoard() : collidedBombIndex;
    const int i = static_cast<int>(obstacle.x);
    const int j = static_cast<int>(obstacle.y);
    if (!isInsideBoard(i, j)) {
        player->runTorvekManPlayer(dir);
        return;
    }
    const float laneCentre = crossCoord(utility->getCellCentre(i, j), a);

    playerPos = player->getPosition();
    const float d = crossCoord(playerPos, a) - laneCentre;
    // The cell beside the obstacle on the side the player would slide to must hold no bomb.
    auto sideFree = [&](int side) {
        const int si = a.horizontal ? i : i + side;
        const int sj = a.horizontal ? j + side : j;
        return isInsideBoard(si, sj) && !utility->isPosBombAlreadyUsedByIndex(si, sj);
    };
    const float size = static_cast<float>(utility->getTitleSize());
    float& cross = crossCoord(playerPos, a);
    if (d >= kSlideDeadZone && sideFree(1)) {
        player->runTorvekManPlayer(a.positiveSlide);
        const float target = laneCentre + size;
        cross += v * dt;
        if (cross >= target - kSlideSnap) cross = target;
        player->setPosition(playerPos);
    } else if (d <= -kSlideDeadZone && sideFree(-1)) {
        player->runTorvekManPlayer(a.negativeSlide);
        const float target = laneCentre - size;
        cross -= v * dt;
        if (cross <= target + kSlideSnap) cross = target;
        player->setPosition(playerPos);
    } else {
        player->runTorvekManPlayer(dir);
    }
}

void PlayerMovement::receiveJoystickCommand(float angle, bool force) {
    if (force) {
        setPlayerDirection(angle);
        return;
    }
    // The change cut toward zero to whole degrees; trunc keeps a non-finite angle from being converted.
    if (std::fabs(std::trunc(angle - joystickAngle)) >= 1) setPlayerDirection(angle);
}

void PlayerMovement::setPlayerDirection(float angle) {
    joystickAngle = angle;
    if (level.player) level.player->setPlayerRunningStatus(true);
    if (angle >= -45 && angle <= 45) {
        playerDirection = moveRight;
    } else if (angle > 45 && angle < 135) {
        playerDirection = moveUp;
    } else if (angle >= 135 && angle <= 180) {
        playerDirection = moveLeft;
    } else if (angle >= -180 && angle <= -135) {
        playerDirection = moveLeft;
    } else if (angle > -135 && angle < -45) {
        playerDirection = moveDown;
    }
}

void PlayerMovement::pausePlayerMove() {
    if (level.player) level.player->pauseTorvekManPlayer();
}
