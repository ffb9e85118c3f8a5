/*
 * Builds an enemy sprite from its kind's table entry, walks it along the lines of the grid and
 * plays its death. Setup runs initKindSprite, then initEntity; starting then sets enemyRun,
 * without which the behaviours do nothing. Each frame enemyMove hands over to one behaviour, which
 * finds its way with the passability tests here and either sets dirCommand for
 * enemyMovingByCommand or moves the sprite itself. dirCommand is the direction wanted, direction
 * the one whose animation shows; the boxes, the tests ahead and the corrections go by dirCommand.
 */
#include "enemies/BaseEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "enemies/EnemyKindData.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "model/BoardGrid.h"
#include "model/BoardRules.h"
#include "model/GameRandom.h"
#include "model/GameUtility.h"
#include "model/Titles.h"

namespace {

constexpr float kHalfCell = kCellSize / 2;
// The tile box is a full cell along the direction of travel and a point narrower on each side across it.
constexpr float kBoxHalfWidth = kHalfCell - 1;
constexpr float kSmallBoxSide = kCellSize / 3;
constexpr int kBrickThroughCode = 1;
constexpr float kDyingFrameDelay = 0.2f;
constexpr const char* kSharedDyingFrames[] = {"zindleEx2.png", "zindleEx3.png", "zindleEx4.png",
                                              "zindleEx5.png"};
constexpr int kDyingFrameRepeats = 3;

bool isHorizontal(moveDirection d) {
    return d == moveRight || d == moveLeft;
}
bool isVertical(moveDirection d) {
    return d == moveUp || d == moveDown;
}

// The enemy keeps the result in a member, so a turn can stop one walk and run another without
// building it again.
engine::RefPtr<engine::RepeatForever> makeWalk(const EnemyKindData& data, moveDirection dir) {
    auto animation = engine::Animation::createWithFrameNames(data.walkFrames(dir), data.walkFrameDelay);
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

}  // namespace

// Room for 85 cells (1 + 21 * 4) up front, more than a found path can hold, so that searching and
// copying a path during play need not allocate.
BaseEnemy::BaseEnemy() {
    foundPath.reserve(kSearchSteps);
    shortestPath.reserve(kSearchSteps);
}

BaseEnemy::~BaseEnemy() = default;

// Leaves enemyKind alone on failure. The scale makes the frame one cell wide and keeps its
// proportions: a frame 68 points wide gets 34 / 68 = 0.5. A frame without width keeps its scale,
// which avoids a division by zero.
bool BaseEnemy::initKindSprite(enemyType kind) {
    const EnemyKindData* data = EnemyKindData::of(kind);
    if (!data || !initWithSpriteFrameName(data->firstFrame())) return false;
    enemyKind = kind;
    const float width = getContentSize().width;
    if (width > 0) setScale(kCellSize / width);
    return true;
}

// Needs enemyKind set first. An unknown kind keeps the default behaviour, turn distance and start
// rule.
void BaseEnemy::initEntity() {
    initEnemyPointAndProperty();
    initKindAnimation();
    if (const EnemyKindData* data = EnemyKindData::of(enemyKind)) {
        behaviour = data->behaviour;
        turnDistance = data->turnDistance;
        startRule = data->start;
    }
}

void BaseEnemy::enemyMove(float dt, Board board, const engine::Node* player) {
    if (enemyDeadStatus) return;
    switch (behaviour) {
        case EnemyWalk::wander:
            randomMovingByTurningAtCrossing(dt, board);
            break;
        case EnemyWalk::wanderUniformly:
            randomMovingByTurningAtRandomDistance(dt, board);
            break;
        case EnemyWalk::chase:
            chasePlayer(dt, board, player);
            break;
    }
}

void BaseEnemy::initEnemyPointAndProperty() {
    const EnemyKindData* data = EnemyKindData::of(enemyKind);
    if (!data) {
        enemyPoint = 0;
        return;
    }
    enemyPoint = data->point;
    enemySpeed = data->speed;
    // The marker value in the table leaves the radius the enemy already has.
    if (data->chaseRadius != EnemyKindData::kKeepChaseRadius) chaseRadius = data->chaseRadius;
    // Cleared first, so that setting up the same enemy again does not pile up codes.
    enableThroughCodes.clear();
    if (data->throughBrick) enableThroughCodes.push_back(kBrickThroughCode);
}

void BaseEnemy::initKindAnimation() {
    const EnemyKindData* data = EnemyKindData::of(enemyKind);
    if (!data) return;
    moveRightAction = makeWalk(*data, moveRight);
    moveUpAction = makeWalk(*data, moveUp);
    moveLeftAction = makeWalk(*data, moveLeft);
    moveDownAction = makeWalk(*data, moveDown);

    // The kind's own frame comes three times, then the four shared ones: 7 frames at 0.2 s, or 1.4
    // s before finishDying runs.
    std::vector<std::string> dying(kDyingFrameRepeats, data->dyingFrame);
    dying.insert(dying.end(), std::begin(kSharedDyingFrames), std::end(kSharedDyingFrames));
    dyingAction = engine::Animate::create(engine::Animation::createWithFrameNames(dying, kDyingFrameDelay));
    dyingSequence =
        engine::Sequence::create({dyingAction, engine::CallFunc::create([this] { finishDying(); })});
}

engine::RepeatForever* BaseEnemy::walkActionOf(moveDirection dir) const {
    return byDirection<engine::RepeatForever*>(dir, moveRightAction.get(), moveUpAction.get(),
                                               moveLeftAction.get(), moveDownAction.get(), nullptr);
}

void BaseEnemy::starting() {
    enemyRun = true;
    // Both rules draw exactly one random number.
    const moveDirection r = startRule == EnemyStart::sideways
                                ? (GameRandom::next() % 2 == 0 ? moveLeft : moveRight)
                                : static_cast<moveDirection>(GameRandom::next() % 4);
    dirCommand = r;
    direction = r;
    if (engine::RepeatForever* walk = walkActionOf(r)) runAction(engine::RefPtr<engine::Action>(walk));
}

// Stopping comes first, since a walk repeats forever and would go on changing the frame under the
// new one. This also ends whatever other action the sprite is running.
void BaseEnemy::switchWalkAnimation(moveDirection dir) {
    stopAllActions();
    setFlippedX(dir == moveRight);
    if (engine::RepeatForever* walk = walkActionOf(dir)) runAction(engine::RefPtr<engine::Action>(walk));
    direction = dir;
}

// The step is speed times frame time, so the pace does not depend on the frame rate: 60 points a
// second over 0.05 s is 3 points. Nothing is tested for collision here; the caller does that
// beforehand. Without a direction the enemy stays put.
void BaseEnemy::enemyMovingByCommand(float dt) {
    if (dirCommand != direction) switchWalkAnimation(dirCommand);
    const float step = enemySpeed * dt;
    engine::Vec2 p = getPosition();
    switch (dirCommand) {
        case moveRight:
            p.x += step;
            break;
        case moveUp:
            p.y += step;
            break;
        case moveLeft:
            p.x -= step;
            break;
        case moveDown:
            p.y -= step;
            break;
        default:
            return;
    }
    setPosition(p);
}

int BaseEnemy::cellIndex(float coord) {
    return cellIndexOf(coord);
}

engine::Vec2 BaseEnemy::cellCentre(int column, int row) {
    return cellCentreOf(column, row);
}

// Null stands for both a missing board and a cell off it; isCollideWithSpecifiedTile takes it as
// wall and canMoveAtCoord as closed.
Titles* BaseEnemy::tileAt(Board board, int column, int row) {
    if (!board || !isInsideBoard(column, row)) return nullptr;
    return board[column][row];
}

bool BaseEnemy::hasBombAt(int column, int row) const {
    if (!bombGrid || !isInsideBoard(column, row)) return false;
    return bombGrid->isPosBombAlreadyUsedByIndex(column, row);
}

// Only the axis of travel is corrected, so this must run before dirCommand changes: afterwards it
// would snap the other axis and leave the enemy short of or past the centre it turns at.
void BaseEnemy::correctEnemyPos() {
    const engine::Vec2& p = getPosition();
    const engine::Vec2 c = cellCentre(cellIndex(p.x), cellIndex(p.y));
    if (isHorizontal(dirCommand)) {
        setPositionX(c.x);
    } else if (isVertical(dirCommand)) {
        setPositionY(c.y);
    }
}

// The counter becomes the distance walked since the last cell centre. Moving right, 5 points past
// the centre gives 5, and 5 points short of it gives 34 - 5 = 29, so 34 is reached 5 points later,
// on the centre.
void BaseEnemy::correctDistanceCounterAndCommand() {
    const engine::Vec2& p = getPosition();
    const engine::Vec2 c = cellCentre(cellIndex(p.x), cellIndex(p.y));
    const float dx = std::fabs(p.x - c.x);
    const float dy = std::fabs(p.y - c.y);
    switch (dirCommand) {
        case moveRight:
            distanceCounter = p.x > c.x ? dx : kCellSize - dx;
            break;
        case moveUp:
            distanceCounter = p.y > c.y ? dy : kCellSize - dy;
            break;
        case moveLeft:
            distanceCounter = p.x > c.x ? kCellSize - dx : dx;
            break;
        case moveDown:
            distanceCounter = p.y > c.y ? kCellSize - dy : dy;
            break;
        default:
            distanceCounter = 0;
            break;
    }
}

// Sideways the box is 34 by 32. Its front edge reaches the next cell's border just when the enemy
// stands on its own centre, and the spare point on each side keeps it off the rows alongside.
// Without a direction the box is empty.
engine::Rect BaseEnemy::getEnemyRect() {
    const engine::Vec2& p = getPosition();
    if (isHorizontal(dirCommand)) {
        return {p.x - kHalfCell, p.y - kBoxHalfWidth, kCellSize, 2 * kBoxHalfWidth};
    }
    if (isVertical(dirCommand)) {
        return {p.x - kBoxHalfWidth, p.y - kHalfCell, 2 * kBoxHalfWidth, kCellSize};
    }
    return {};
}

engine::Rect BaseEnemy::getSmallEnemyRect() {
    const engine::Vec2& p = getPosition();
    return {p.x - kSmallBoxSide / 2, p.y - kSmallBoxSide / 2, kSmallBoxSide, kSmallBoxSide};
}

// Code 0 or below marks a tile no enemy passes by code, so it never matches, whatever the list
// holds.
bool BaseEnemy::holdsThroughCode(int code) const {
    return code > 0 &&
           std::find(enableThroughCodes.begin(), enableThroughCodes.end(), code) != enableThroughCodes.end();
}

bool BaseEnemy::isCollideWithSpecifiedTile(Titles* tile) {
    // Beyond the board there is only wall.
    if (!tile) return true;
    if (tile->getTitlesType() == titleEmpty) return false;
    if (holdsThroughCode(tile->getEnableThroughCode())) return false;
    return getEnemyRect().intersectsRect(tile->getTileRect());
}

// Only an enemy off its line can touch the outer two of the three tiles; on its line the middle
// one decides. Without a direction nothing is ahead.
bool BaseEnemy::isEnemyCollidedTile(Board board) {
    const engine::Vec2& p = getPosition();
    const int i = cellIndex(p.x);
    const int j = cellIndex(p.y);
    // The three tiles of the column (moving sideways) or the row (moving up or down) ahead.
    bool columnAhead = true;
    int ahead = 0;
    switch (dirCommand) {
        case moveRight:
            ahead = i + 1;
            break;
        case moveLeft:
            ahead = i - 1;
            break;
        case moveUp:
            columnAhead = false;
            ahead = j + 1;
            break;
        case moveDown:
            columnAhead = false;
            ahead = j - 1;
            break;
        default:
            return false;
    }
    for (int k = -1; k <= 1; ++k) {
        Titles* tile = columnAhead ? tileAt(board, ahead, j + k) : tileAt(board, i + k, ahead);
        if (isCollideWithSpecifiedTile(tile)) return true;
    }
    return false;
}

// The enemy's own cell is not asked, so one standing on a fresh bomb can still walk off it.
bool BaseEnemy::isEnemyCollidedBomb() {
    const engine::Vec2& p = getPosition();
    const int i = cellIndex(p.x);
    const int j = cellIndex(p.y);
    int ci = i, cj = j;
    switch (dirCommand) {
        case moveRight:
            ci = i + 1;
            break;
        case moveUp:
            cj = j + 1;
            break;
        case moveLeft:
            ci = i - 1;
            break;
        case moveDown:
            cj = j - 1;
            break;
        default:
            return false;
    }
    if (!hasBombAt(ci, cj)) return false;
    const engine::Vec2 c = cellCentre(ci, cj);
    // Measured from the enemy to the bomb's cell centre along the direction of travel. At 5 points
    // before its own centre it is 39, still free; on the centre it is 34 and blocks, so the enemy
    // finishes its cell before turning.
    float distance = 0;
    switch (dirCommand) {
        case moveRight:
            distance = c.x - p.x;
            break;
        case moveUp:
            distance = c.y - p.y;
            break;
        case moveLeft:
            distance = p.x - c.x;
            break;
        default:
            distance = p.y - c.y;
            break;
    }
    return distance <= kCellSize;
}

bool BaseEnemy::isValidCoord(const engine::Vec2& cell) const {
    return cell.x >= 0 && cell.x < kBoardColumns && cell.y >= 0 && cell.y < kBoardRows;
}

// Expects whole cell numbers, as the cast drops any fraction. Off the board there is no tile, so
// the answer is no.
bool BaseEnemy::canMoveAtCoord(const engine::Vec2& cell, Board board) const {
    const int i = static_cast<int>(cell.x);
    const int j = static_cast<int>(cell.y);
    Titles* tile = tileAt(board, i, j);
    if (!tile) return false;
    return mayEnterCell(tile->getTitlesType(), tile->getEnableThroughCode(), hasBombAt(i, j),
                        enableThroughCodes);
}

// The flags stop every behaviour at once, while the sprite stays in place for the animation. The
// walk must be stopped or it would fight the dying frames.
void BaseEnemy::enemyDying() {
    enemyRun = false;
    enemyDeadStatus = true;
    stopAllActions();
    // Missing when initKindAnimation found no table entry; the enemy then vanishes at once.
    if (dyingSequence) {
        runAction(dyingSequence);
    } else {
        finishDying();
    }
}

// The collision boxes follow the position, so parking takes them off the board too. The node
// itself is not removed here.
void BaseEnemy::finishDying() {
    engine::Engine::get().audio().playEffect("dying.wav", false, 1.0f, 0.0f, 1.0f);
    setVisible(false);
    setPosition(kParkedCoord, kParkedCoord);
}
