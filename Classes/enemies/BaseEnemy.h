#pragma once

#include <cstdint>
#include <vector>

#include "enemies/EnemyKindData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"
#include "model/GameTypes.h"

class GameUtility;
class Titles;

// The enemy sprite every kind derives from: the kind's constants and behaviour from the kinds' table,
// movement along a direction command on the lines of the grid, the wall and bomb tests ahead, passability,
// the wandering and chasing behaviours, the path search, and dying. Positions are in board coordinates with
// the anchor at the centre. The player is seen only as a node whose position is chased.
class BaseEnemy : public engine::Sprite {
  public:
    using Board = Titles* (*)[kBoardRows];
    using CellPath = std::vector<engine::Vec2>;

    // The enterable neighbours of a cell, in the order below, above, left, right.
    struct NearbyCells {
        engine::Vec2 cells[4];
        int count = 0;
        const engine::Vec2* begin() const { return cells; }
        const engine::Vec2* end() const { return cells + count; }
    };

    ~BaseEnemy() override;

    // ---- life cycle ----
    // Lets the enemy move: a random first direction by the kind's start rule, and its walk animation.
    virtual void starting();
    // One frame of the kind's behaviour; nothing while dead. `player` may be null (nothing to chase).
    virtual void enemyMove(float dt, Board board, const engine::Node* player);
    // Collision box against tiles: a cell long along the direction command, a point narrower on each side.
    virtual engine::Rect getEnemyRect();
    // Square of side 34 / 3 centred on the enemy, for contact with the player and with blasts.
    virtual engine::Rect getSmallEnemyRect();
    virtual bool getEnemyRun() const { return enemyRun; }
    virtual void setEnemyRun(bool run) { enemyRun = run; }
    virtual float getChaseRadius() const { return chaseRadius; }
    virtual void setChaseRadius(float radius) { chaseRadius = radius; }
    virtual bool getEnemyDeadStatus() const { return enemyDeadStatus; }
    virtual bool getChasePlayerActive() const { return chasePlayerActive; }
    // Sets the kind's constants, behaviour and animations from enemyKind.
    virtual void initEntity();
    // True when a bomb lies in the next cell ahead and the enemy is at or past its own cell centre.
    virtual bool isEnemyCollidedBomb();
    // True when the tile blocks this enemy and touches its collision box.
    virtual bool isCollideWithSpecifiedTile(Titles* tile);
    // True when one of the three tiles of the row or column ahead blocks the enemy.
    virtual bool isEnemyCollidedTile(Board board);

    enemyType getEnemyType() const { return enemyKind; }
    int getEnemyPoint() const { return enemyPoint; }
    float getEnemySpeed() const { return enemySpeed; }
    moveDirection getDirection() const { return direction; }

    // Points, speed, chase radius and pass-through codes of enemyKind; an unknown kind only zeroes the
    // points.
    void initEnemyPointAndProperty();
    // Moves one frame along dirCommand, first switching the walk animation when the command changed.
    void enemyMovingByCommand(float dt);
    // Snaps to the centre of the current cell along the axis of dirCommand.
    void correctEnemyPos();
    // Sets distanceCounter so that a turn decision every 34 points falls on a cell centre.
    void correctDistanceCounterAndCommand();
    // The cell lies on the 25 x 13 board.
    bool isValidCoord(const engine::Vec2& cell) const;
    // The enemy may enter the cell: ground, or a tile whose pass-through code it holds, and no bomb.
    bool canMoveAtCoord(const engine::Vec2& cell, Board board) const;
    // Stops the enemy and plays its dying animation, then finishDying.
    void enemyDying();
    // Plays the dying sound, hides the enemy and parks it off the board.
    void finishDying();

    // ---- behaviours ----
    // Wandering: decides at walls, bombs and every turnDistance points, preferring to go on.
    void randomMovingByTurningAtCrossing(float dt, Board board);
    // Chooses dirCommand from the open neighbour directions (corridor, bend, T-junction, crossing).
    void setDirCommandAtCrossing(Board board);
    // Follows the shortest path to the player while within chaseRadius, else wanders.
    void chasePlayer(float dt, Board board, const engine::Node* player);
    // Wandering that chooses uniformly among the open directions at every decision.
    void randomMovingByTurningAtRandomDistance(float dt, Board board);
    void setDirCommandForRandomMoving(Board board);

    // ---- path search ----
    // Cells from `from` to `to` inclusive over cells this enemy may enter, or empty (same cell, target not
    // enterable, walled off, or more than 20 cells taken off the open list). The list is reused by the next
    // search. The same ends on the same board give the last search's path without searching again while
    // every cell that search asked about answers the same.
    const CellPath& getShortestPath(const engine::Vec2& from, const engine::Vec2& to, Board board);
    // The next getShortestPath searches afresh whatever its ends.
    void forgetSearchRecord() { searchRecord.valid = false; }
    // Manhattan distance in cells.
    int computeHScore(const engine::Vec2& from, const engine::Vec2& to) const;
    NearbyCells getNearbyTileCoord(const engine::Vec2& cell, Board board) const;

    // ---- fields, in their documented order ----
    bool enemyRun = false;
    float chaseRadius = 0;
    bool enemyDeadStatus = false;
    bool chasePlayerActive = false;
    enemyType enemyKind = enemyZindle;
    int enemyPoint = 0;
    float enemySpeed = 0;
    engine::RefPtr<engine::RepeatForever> moveLeftAction;
    engine::RefPtr<engine::RepeatForever> moveRightAction;
    engine::RefPtr<engine::RepeatForever> moveUpAction;
    engine::RefPtr<engine::RepeatForever> moveDownAction;
    engine::RefPtr<engine::Animate> dyingAction;
    float distanceCounter = 0;
    float turnDistance = 34;
    std::vector<int> enableThroughCodes;
    moveDirection dirCommand = moveNone;
    moveDirection direction = moveNone;
    CellPath shortestPath;
    EnemyWalk behaviour = EnemyWalk::wander;
    EnemyStart startRule = EnemyStart::anyDirection;

    // The bomb occupancy of the level the enemy walks in (not owned; null outside a level: no bombs).
    void setBombGrid(const GameUtility* grid) { bombGrid = grid; }

  protected:
    BaseEnemy();

    // Finishes a kind's factory: the kind's first frame, one cell wide, its constants and animations (through
    // initEntity); null when the frame is missing.
    template <class Kind>
    static engine::RefPtr<Kind> initCreated(engine::RefPtr<Kind> enemy, enemyType kind) {
        if (!enemy->initKindSprite(kind)) return nullptr;
        enemy->initEntity();
        return enemy;
    }
    bool initKindSprite(enemyType kind);
    // Builds the five animations of enemyKind from the kinds' frame table.
    void initKindAnimation();
    // The walk animation of a direction, or null.
    engine::RepeatForever* walkActionOf(moveDirection dir) const;
    // Shows the walk of `dir` (flipped when walking right) and records it as the direction.
    void switchWalkAnimation(moveDirection dir);
    // The cell index of a coordinate, cut toward zero.
    static int cellIndex(float coord);
    static engine::Vec2 cellCentre(int column, int row);
    // The tile of a cell, or null off the board.
    static Titles* tileAt(Board board, int column, int row);
    // A bomb lies in the cell of the enemy's level (none off the board or without a level).
    bool hasBombAt(int column, int row) const;
    bool holdsThroughCode(int code) const;

  private:
    // The wandering step with the given turn decision.
    void wanderStep(float dt, Board board, void (BaseEnemy::*decide)(Board));
    // The open neighbour directions in the order right, up, left, down; returns their number.
    int collectOpenDirections(Board board, moveDirection (&open)[4]) const;

    // The dying animation followed by finishDying, built with the animations so that dying allocates nothing.
    engine::RefPtr<engine::Sequence> dyingSequence;

    // The most cells a search asks about, and the most steps it holds: the start and four neighbours for each
    // of at most 21 cells taken off the open list.
    static constexpr int kSearchSteps = 1 + 21 * 4;
    // The last search: its ends, its board and every cell it asked whether this enemy may enter, with the
    // answer (the cell's index in the board's arrays times 2, plus 1 when enterable). The search depends on
    // nothing else, so while each of those cells answers as it did, the same ends on the same board find
    // foundPath again.
    struct SearchRecord {
        bool valid = false;
        engine::Vec2 from;
        engine::Vec2 to;
        Board board = nullptr;
        int count = 0;
        uint16_t cells[kSearchSteps];
    };
    bool searchRecordHolds(const engine::Vec2& from, const engine::Vec2& to, Board board) const;
    void searchAfresh(const engine::Vec2& from, const engine::Vec2& to, Board board);

    CellPath foundPath;
    SearchRecord searchRecord;
    const GameUtility* bombGrid = nullptr;
};
