/*
 * Steers the player by turning the level's board, bombs and player position into key events sent
 * to the stage's dispatcher. Positions are reduced to grid cells, walkable() decides which cells
 * are open, and pathTo() searches over them. walkTo() plans afresh on each call and sets one
 * direction key through hold(), so it has to be called frame after frame until it returns true.
 * safeCell() joins the same search with inBlast() to choose a refuge. The movement and search
 * methods need a level with a player, so check scene() before using them.
 */
#include "ScenarioBot.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "bombs/Bomb.h"
#include "engine/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace torvek::replays {

namespace {

using engine::KeyCode;

// How far off a cell's centre line the player may be and still turn into a crossing corridor.
constexpr float kTurnSlack = 3.0f;
// How close to a cell's centre counts as standing on it.
constexpr float kArriveSlack = 1.5f;

engine::EventDispatcher& dispatcher() {
    return engine::Engine::get().stage().getEventDispatcher();
}

}  // namespace

GameScene* ScenarioBot::scene() const {
    GameScene* s = app_.runningLevel();
    return s && s->level.player ? s : nullptr;
}

uint64_t ScenarioBot::frame() const {
    return engine::Engine::get().stage().getFrameCount();
}

// Both phases go out in one call with the same id, and each tap takes a new id, so two taps never
// share one.
void ScenarioBot::tap(const engine::Vec2& point) {
    engine::Touch t;
    t.id = nextTouchId_++;
    t.location = point;
    const std::vector<engine::Touch> touches{t};
    dispatcher().dispatchTouches(engine::EventDispatcher::TouchPhase::Began, touches);
    dispatcher().dispatchTouches(engine::EventDispatcher::TouchPhase::Ended, touches);
}

void ScenarioBot::press(KeyCode key) {
    dispatcher().dispatchKey(key, true);
    dispatcher().dispatchKey(key, false);
}

void ScenarioBot::hold(KeyCode key) {
    // Asking for the key already down sends nothing, which lets walkTo() repeat its choice every
    // frame without a stream of new presses.
    if (key == held_) return;
    if (held_ != KeyCode::Unknown) dispatcher().dispatchKey(held_, false);
    held_ = key;
    if (held_ != KeyCode::Unknown) dispatcher().dispatchKey(held_, true);
}

ScenarioBot::Cell ScenarioBot::playerCell() const {
    const engine::Vec2& p = scene()->level.player->getPosition();
    return Cell{static_cast<int>(p.x / kCellSize), static_cast<int>(p.y / kCellSize)};
}

engine::Vec2 ScenarioBot::centre(const Cell& c) {
    return engine::Vec2(kCellSize * c.i + kCellSize / 2, kCellSize * c.j + kCellSize / 2);
}

bool ScenarioBot::walkable(const Cell& c) const {
    const GameScene* s = scene();
    if (!s || !isInsideBoard(c.i, c.j)) return false;
    const Titles* t = s->level.board[c.i][c.j];
    if (!t || t->getTitlesType() == titleRock) return false;
    if (t->getTitlesType() == titleBrick && !s->progress.isThroughWall) return false;
    // A bomb in the player's own cell does not block it, so that cell still counts as open just
    // after a bomb is laid there.
    if (!s->progress.isThroughBomb) {
        for (const Bomb* b : s->blasts.activeBombs) {
            const engine::Vec2& p = b->getPosition();
            if (Cell{static_cast<int>(p.x / kCellSize), static_cast<int>(p.y / kCellSize)} == c &&
                c != playerCell())
                return false;
        }
    }
    return true;
}

// Breadth-first search from the player's cell; every step costs the same, so the first route to
// reach a cell is a shortest one. The result runs from start to goal, both included: one cell if
// the player is already there, empty if there is no way.
std::vector<ScenarioBot::Cell> ScenarioBot::pathTo(const Cell& goal) const {
    const Cell start = playerCell();
    std::vector<int> from(kBoardColumns * kBoardRows, -1);
    auto index = [](const Cell& c) { return c.i * kBoardRows + c.j; };
    std::deque<Cell> open{start};
    // The start is its own predecessor, which marks it visited and ends the walk back from the
    // goal.
    from[index(start)] = index(start);
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        if (c == goal) break;
        for (const Cell& n :
             {Cell{c.i + 1, c.j}, Cell{c.i - 1, c.j}, Cell{c.i, c.j + 1}, Cell{c.i, c.j - 1}}) {
            // walkable() must be tested first: it rejects cells off the board, whose index could
            // fall outside `from`.
            if (!walkable(n) || from[index(n)] >= 0) continue;
            from[index(n)] = index(c);
            open.push_back(n);
        }
    }
    if (!isInsideBoard(goal.i, goal.j) || from[index(goal)] < 0) return {};
    std::vector<Cell> path;
    for (int k = index(goal); k != index(start); k = from[k])
        path.push_back(Cell{k / kBoardRows, k % kBoardRows});
    path.push_back(start);
    std::reverse(path.begin(), path.end());
    return path;
}

bool ScenarioBot::walkTo(const Cell& goal) {
    const std::vector<Cell> path = pathTo(goal);
    if (path.empty()) {
        hold(KeyCode::Unknown);
        return false;
    }
    const engine::Vec2 p = scene()->level.player->getPosition();
    const engine::Vec2 here = centre(path[0]);
    // In the goal cell but perhaps off its centre: the larger gap is closed first. With dx = 4 and
    // dy = -2, Right is held until dx drops below 2, then Down.
    if (path.size() == 1) {
        const float dx = here.x - p.x, dy = here.y - p.y;
        if (std::fabs(dx) <= kArriveSlack && std::fabs(dy) <= kArriveSlack) {
            hold(KeyCode::Unknown);
            return true;
        }
        if (std::fabs(dx) >= std::fabs(dy))
            hold(dx > 0 ? KeyCode::Right : KeyCode::Left);
        else
            hold(dy > 0 ? KeyCode::Up : KeyCode::Down);
        return false;
    }
    const Cell next = path[1];
    // Neighbouring path cells differ in one coordinate only, so an equal j means a move along i.
    const bool horizontal = next.j == path[0].j;
    // Line up with the corridor first, then walk into it.
    if (horizontal && std::fabs(p.y - here.y) > kTurnSlack)
        hold(p.y < here.y ? KeyCode::Up : KeyCode::Down);
    else if (!horizontal && std::fabs(p.x - here.x) > kTurnSlack)
        hold(p.x < here.x ? KeyCode::Right : KeyCode::Left);
    else if (horizontal)
        hold(next.i > path[0].i ? KeyCode::Right : KeyCode::Left);
    else
        hold(next.j > path[0].j ? KeyCode::Up : KeyCode::Down);
    return false;
}

bool ScenarioBot::inBlast(const Cell& from, const Cell& to, int length) const {
    if (from == to) return true;
    if (from.i != to.i && from.j != to.j) return false;
    // Signs of the difference, -1, 0 or 1; one of them is 0 because the cells share a row or
    // column.
    const int di = (to.i > from.i) - (to.i < from.i), dj = (to.j > from.j) - (to.j < from.j);
    Cell c = from;
    for (int k = 1; k <= length; ++k) {
        c = Cell{c.i + di, c.j + dj};
        if (!isInsideBoard(c.i, c.j)) return false;
        const Titles* t = scene()->level.board[c.i][c.j];
        if (!t || t->getTitlesType() == titleRock) return false;
        // Tested before the brick check, so a brick is itself reached while cells behind it are
        // not. With length 2, a blast from (1,1) can reach (3,1) but not (4,1).
        if (c == to) return true;
        if (t->getTitlesType() == titleBrick) return false;
    }
    return false;
}

// Tries every open cell and leaves `out` untouched when it returns false. The same `length` is
// applied to all bombs.
bool ScenarioBot::safeCell(int length, Cell& out) const {
    const GameScene* s = scene();
    std::vector<Cell> bombs;
    for (const Bomb* b : s->blasts.activeBombs) {
        const engine::Vec2& p = b->getPosition();
        bombs.push_back(Cell{static_cast<int>(p.x / kCellSize), static_cast<int>(p.y / kCellSize)});
    }
    size_t best = SIZE_MAX;
    for (int i = 0; i < kBoardColumns; ++i) {
        for (int j = 0; j < kBoardRows; ++j) {
            const Cell c{i, j};
            if (!walkable(c)) continue;
            bool covered = false;
            for (const Cell& b : bombs) covered = covered || inBlast(b, c, length);
            if (covered) continue;
            const size_t steps = pathTo(c).size();
            // Path size counts the start, so 0 means unreachable and 1 the player's own cell. On a
            // tie the cell found first stays, the one with the lower i, then the lower j.
            if (steps > 0 && steps < best) {
                best = steps;
                out = c;
            }
        }
    }
    return best != SIZE_MAX;
}

}  // namespace torvek::replays
