#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "enemies/BaseEnemy.h"
#include "model/BoardRules.h"
#include "model/GameUtility.h"
#include "model/Titles.h"

namespace {

// The search gives up once more than this many steps have been taken off the open list.
constexpr size_t kMaxClosedSteps = 20;

// The table index of a cell coordinate (a whole number on the board).
int cellOf(float coord) {
    return static_cast<int>(coord);
}

constexpr bool onBoard(int i, int j) {
    return i >= 0 && i < kBoardColumns && j >= 0 && j < kBoardRows;
}

}  // namespace

int BaseEnemy::computeHScore(const engine::Vec2& from, const engine::Vec2& to) const {
    return std::abs(static_cast<int>(to.x - from.x)) + std::abs(static_cast<int>(to.y - from.y));
}

BaseEnemy::NearbyCells BaseEnemy::getNearbyTileCoord(const engine::Vec2& cell, Board board) const {
    const engine::Vec2 around[] = {
        {cell.x, cell.y - 1}, {cell.x, cell.y + 1}, {cell.x - 1, cell.y}, {cell.x + 1, cell.y}};
    NearbyCells result;
    for (const engine::Vec2& c : around) {
        if (isValidCoord(c) && canMoveAtCoord(c, board)) result.cells[result.count++] = c;
    }
    return result;
}

namespace {

// The search's cells are numbered with a ring of outside cells around the board, so that every neighbour of
// a cell on the board has a number; a start beyond the board has a number of its own after the cells.
constexpr int kPadRows = kBoardRows + 2;
constexpr int kPadCells = (kBoardColumns + 2) * kPadRows;
constexpr int kStartOffBoard = kPadCells;
constexpr int kNodes = kPadCells + 1;

constexpr int numberOf(int column, int row) {
    return (column + 1) * kPadRows + row + 1;
}

// Below, above, left, right, as getNearbyTileCoord gives them: the change of column, of row and of number.
struct Neighbour {
    int column;
    int row;
    int number;
};
constexpr Neighbour kNeighbours[4] = {{0, -1, -1}, {0, 1, 1}, {-1, 0, -kPadRows}, {1, 0, kPadRows}};

// What the search knows of a cell. Not a character type, so that writing it does not make the compiler read
// everything else again.
enum class CellState : uint8_t { none = 0, asked = 1, enterable = 2, hasStep = 4, closed = 8 };
constexpr CellState operator|(CellState a, CellState b) {
    return static_cast<CellState>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool has(CellState s, CellState flag) {
    return (static_cast<uint8_t>(s) & static_cast<uint8_t>(flag)) != 0;
}

// Each number's column, row, the same as a path's point, and index in the board's arrays (column * kBoardRows
// + row; -1 outside), and the state every search starts from: the outside ring already answered (no enemy
// enters it), so that it is never asked and never recorded.
struct CellTables {
    int8_t column[kNodes] = {};
    int8_t row[kNodes] = {};
    engine::Vec2 point[kNodes] = {};
    int16_t boardIndex[kNodes] = {};
    CellState blank[kNodes] = {};
    constexpr CellTables() {
        for (int n = 0; n < kNodes; ++n) {
            const int i = n / kPadRows - 1, j = n % kPadRows - 1;
            const bool inside = n < kPadCells && onBoard(i, j);
            column[n] = static_cast<int8_t>(i);
            row[n] = static_cast<int8_t>(j);
            point[n] = engine::Vec2(static_cast<float>(i), static_cast<float>(j));
            boardIndex[n] = static_cast<int16_t>(inside ? i * kBoardRows + j : -1);
            blank[n] = inside || n == kStartOffBoard ? CellState::none : CellState::asked;
        }
    }
};
constexpr CellTables kCells;

// A grid without bombs, for an enemy outside a level.
constexpr bool kNoBombs[kBoardColumns][kBoardRows] = {};

// Whether the enemy may enter a cell, read straight from the board's arrays by the cell's index there:
// ground, or a tile whose pass-through code the enemy holds, and no bomb (as canMoveAtCoord answers on the
// board).
struct Passability {
    Passability(BaseEnemy::Board board, const GameUtility* bombGrid, const std::vector<int>& codes)
        : tiles(&board[0][0]),
          bombs(&(bombGrid ? bombGrid->activeBombIndicator : kNoBombs)[0][0]),
          codes(codes) {}

    bool enterable(int boardIndex) const {
        const Titles* tile = tiles[boardIndex];
        return tile && mayEnterCell(tile->titlesType, tile->enableThroughCode, bombs[boardIndex], codes);
    }

    Titles* const* tiles;
    const bool* bombs;
    const std::vector<int>& codes;
};

// The open list is a bucket per F score, each a stack linked through the cell numbers: the lowest F is taken
// first and, among equal F, the step pushed last. F is at most 21 (the cost to a neighbour of the 21st cell
// taken) plus 24 + 12 (the farthest estimate), below the last bucket, which always holds the end mark: taking
// it says the list is empty.
constexpr int kOpenBuckets = 64;
constexpr int kEndMark = kNodes;
static_assert(21 + (kBoardColumns - 1) + (kBoardRows - 1) < kOpenBuckets - 1,
              "an F score beyond the buckets");

// The search's working tables, on the stack of the search that uses them (a few kilobytes, reset at its
// start).
struct SearchTables {
    CellState state[kNodes];
    int16_t g[kNodes];
    int16_t f[kNodes];
    int16_t parent[kNodes];
    int16_t next[kNodes + 1];
    int16_t head[kOpenBuckets];
    int lowest = 0;

    void reset() {
        std::memcpy(state, kCells.blank, sizeof state);
        std::fill(std::begin(head), std::end(head), static_cast<int16_t>(-1));
        head[kOpenBuckets - 1] = kEndMark;
        next[kEndMark] = kEndMark;
        lowest = kOpenBuckets - 1;
    }
    // Puts a step on the list with a score no lower than that of the step last taken (or than the start's).
    void pushAbove(int n, int score) {
        f[n] = static_cast<int16_t>(score);
        next[n] = head[score];
        head[score] = static_cast<int16_t>(n);
    }
    void push(int n, int score) {
        pushAbove(n, score);
        if (score < lowest) lowest = score;
    }
    // Takes a step out of its bucket (a lowered score, which is rare: the bucket is walked to find it).
    void unlink(int n) {
        int16_t* link = &head[f[n]];
        while (*link != n) link = &next[*link];
        *link = next[n];
    }
    // The step of lowest score, or the end mark (which stays on the list) when there is none.
    int pop() {
        while (head[lowest] < 0) ++lowest;
        const int n = head[lowest];
        head[lowest] = next[n];
        return n;
    }
};

// A recorded cell: its index in the board's arrays and the answer, in one number.
constexpr uint16_t askedCell(int boardIndex, bool enterable) {
    return static_cast<uint16_t>(boardIndex * 2 + (enterable ? 1 : 0));
}

}  // namespace

bool BaseEnemy::searchRecordHolds(const engine::Vec2& from, const engine::Vec2& to, Board board) const {
    const SearchRecord& r = searchRecord;
    // A record is made only by a search, and a search only runs on a board.
    if (!r.valid || !(r.from == from) || !(r.to == to) || r.board != board) return false;
    const Passability pass(board, bombGrid, enableThroughCodes);
    for (int k = 0; k < r.count; ++k) {
        const uint16_t c = r.cells[k];
        if (askedCell(c / 2, pass.enterable(c / 2)) != c) return false;
    }
    return true;
}

void BaseEnemy::searchAfresh(const engine::Vec2& from, const engine::Vec2& to, Board board) {
    const Passability pass(board, bombGrid, enableThroughCodes);
    const int toI = cellOf(to.x), toJ = cellOf(to.y);
    const int target = numberOf(toI, toJ);
    SearchTables t;
    t.reset();
    uint16_t* const asked = searchRecord.cells;
    int askedCount = 0;

    // A start beyond the board is searched from wherever it is: no neighbour can ever be it.
    const bool startOnBoard = isValidCoord(from);
    const int fromI = cellOf(from.x), fromJ = cellOf(from.y);
    const int start = startOnBoard ? numberOf(fromI, fromJ) : kStartOffBoard;
    t.state[start] = CellState::hasStep;
    t.g[start] = 0;
    t.parent[start] = -1;
    // The start is alone on the open list, so its score orders nothing; its estimate puts the lowest bucket
    // where its neighbours will be.
    t.push(start, startOnBoard ? std::abs(toI - fromI) + std::abs(toJ - fromJ) : 0);

    size_t closed = 0;
    for (;;) {
        if (closed > kMaxClosedSteps) break;
        const int current = t.pop();
        if (current == kEndMark) break;
        ++closed;
        t.state[current] = t.state[current] | CellState::closed;
        if (current == target) {
            // Every step costs 1, so the path holds the target's cost plus one cells.
            foundPath.resize(static_cast<size_t>(t.g[current]) + 1);
            size_t k = foundPath.size();
            for (int n = current; n >= 0; n = t.parent[n]) {
                foundPath[--k] = n == start ? from : kCells.point[n];
            }
            break;
        }

        const int g = t.g[current] + 1;  // every step costs 1
        // Neighbour n of the current step, with its score should it become a step (inlined into each of the
        // four calls below, whose directions then fold).
        auto consider = [&](int n, int score) __attribute__((always_inline)) {
            CellState state = t.state[n];
            if (has(state, CellState::closed)) return;
            if (!has(state, CellState::asked)) {
                const int index = kCells.boardIndex[n];
                const bool enterable = pass.enterable(index);
                asked[askedCount++] = askedCell(index, enterable);
                state = state | (enterable ? CellState::asked | CellState::enterable : CellState::asked);
                t.state[n] = state;
            }
            if (!has(state, CellState::enterable)) return;
            if (!has(state, CellState::hasStep)) {
                t.state[n] = state | CellState::hasStep;
                t.g[n] = static_cast<int16_t>(g);
                t.parent[n] = static_cast<int16_t>(current);
                t.pushAbove(n, score);
            } else if (g < t.g[n]) {
                // The cheaper way runs through the current step, so the path must too.
                t.unlink(n);
                const int lowered = t.f[n] - (t.g[n] - g);
                t.g[n] = static_cast<int16_t>(g);
                t.parent[n] = static_cast<int16_t>(current);
                t.push(n, lowered);
            }
        };
        if (current == kStartOffBoard) {
            // The neighbours of a start beyond the board may be anywhere; each is scored afresh.
            for (const Neighbour& d : kNeighbours) {
                const int i = fromI + d.column, j = fromJ + d.row;
                if (onBoard(i, j)) consider(numberOf(i, j), g + std::abs(toI - i) + std::abs(toJ - j));
            }
            continue;
        }
        // Those of a cell on the board are on the board or its outside ring. A step's score is its cost plus
        // the estimate, so a neighbour scores the current step's score when it is nearer the target and two
        // more when it is farther: never below the current step, which is the list's lowest.
        const int column = kCells.column[current], row = kCells.row[current];
        const int farther = t.f[current] + 2;
        consider(current + kNeighbours[0].number, row > toJ ? farther - 2 : farther);
        consider(current + kNeighbours[1].number, row < toJ ? farther - 2 : farther);
        consider(current + kNeighbours[2].number, column > toI ? farther - 2 : farther);
        consider(current + kNeighbours[3].number, column < toI ? farther - 2 : farther);
    }
    searchRecord.valid = true;
    searchRecord.from = from;
    searchRecord.to = to;
    searchRecord.board = board;
    searchRecord.count = askedCount;
}

const BaseEnemy::CellPath& BaseEnemy::getShortestPath(const engine::Vec2& from, const engine::Vec2& to,
                                                      Board board) {
    if (from == to || !isValidCoord(to) || !canMoveAtCoord(to, board)) {
        searchRecord.valid = false;
        foundPath.clear();
        return foundPath;
    }
    // The target is enterable, so there is a board.
    if (searchRecordHolds(from, to, board)) return foundPath;
    foundPath.clear();
    searchAfresh(from, to, board);
    return foundPath;
}
