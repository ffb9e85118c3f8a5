#include <algorithm>
#include <cstdlib>

#include "enemies/BaseEnemy.h"
#include "game/GameUtility.h"
#include "game/Titles.h"

namespace {

// The search gives up once more than this many steps have been taken off the open list.
constexpr size_t kMaxClosedSteps = 20;

// The table index of a cell coordinate (a whole number on the board).
int cellOf(float coord) {
    return static_cast<int>(coord);
}

}  // namespace

ShortestPathStep* BaseEnemy::acquireStep(const engine::Vec2& cell) {
    if (stepsInUse == stepStorage.size()) return nullptr;
    ShortestPathStep* step = &stepStorage[stepsInUse++];
    step->initWithPosition(cell);
    return step;
}

void BaseEnemy::insertToOpenStep(ShortestPathStep* step) {
    const int f = step->getFScore();
    auto at = std::find_if(openStep.begin(), openStep.end(),
                           [f](const ShortestPathStep* s) { return s->getFScore() >= f; });
    openStep.insert(at, step);
}

int BaseEnemy::computeHScore(const engine::Vec2& from, const engine::Vec2& to) const {
    return std::abs(static_cast<int>(to.x - from.x)) + std::abs(static_cast<int>(to.y - from.y));
}

int BaseEnemy::computeCostToMove(ShortestPathStep*, ShortestPathStep*) const {
    return 1;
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

BaseEnemy::StepList::iterator BaseEnemy::getIte(StepList& steps, ShortestPathStep* step) {
    const engine::Vec2 cell = step->getPosition();
    return std::find_if(steps.begin(), steps.end(),
                        [&cell](const ShortestPathStep* s) { return s->getPosition() == cell; });
}

bool BaseEnemy::contains(StepList& steps, ShortestPathStep* step) {
    return getIte(steps, step) != steps.end();
}

namespace {

// What the search needs of the board, read straight from its arrays so that the per-neighbour test is a few
// loads the compiler can inline: a tile may be entered when it is ground, or its pass-through code is one
// the enemy holds, and no bomb lies in it.
bool onBoard(int i, int j) {
    return i >= 0 && i < kBoardColumns && j >= 0 && j < kBoardRows;
}

struct Passability {
    BaseEnemy::Board board;
    const GameUtility* bombs;
    const std::vector<int>& codes;

    bool enterable(int i, int j) const {
        if (!onBoard(i, j) || !board) return false;
        const Titles* tile = board[i][j];
        if (!tile || (bombs && bombs->activeBombIndicator[i][j])) return false;
        if (tile->getTitlesType() == titleEmpty) return true;
        const int code = tile->getEnableThroughCode();
        if (code <= 0) return false;
        for (int held : codes) {
            if (held == code) return true;
        }
        return false;
    }
};

}  // namespace

// The open list is a bucket per F score, each a stack linked through the steps' places in stepStorage: the
// lowest F is taken first and, among equal F, the step inserted last, as insertToOpenStep orders them.
void BaseEnemy::pushOpen(ShortestPathStep* step) {
    const int f = std::clamp(step->getFScore(), 0, kOpenBuckets - 1);
    const int k = static_cast<int>(step - stepStorage.data());
    openF[k] = static_cast<int16_t>(f);
    openPrev[k] = -1;
    openNext[k] = openHead[f];
    if (openHead[f] >= 0) openPrev[openHead[f]] = static_cast<int16_t>(k);
    openHead[f] = static_cast<int16_t>(k);
    if (f < openLowest) openLowest = f;
    ++openCount;
}

void BaseEnemy::unlinkOpen(int k) {
    const int f = openF[k];
    if (openPrev[k] >= 0) {
        openNext[openPrev[k]] = openNext[k];
    } else {
        openHead[f] = openNext[k];
    }
    if (openNext[k] >= 0) openPrev[openNext[k]] = openPrev[k];
    --openCount;
}

ShortestPathStep* BaseEnemy::popOpen() {
    if (openCount == 0) return nullptr;
    while (openHead[openLowest] < 0) ++openLowest;
    const int k = openHead[openLowest];
    unlinkOpen(k);
    return &stepStorage[static_cast<size_t>(k)];
}

const BaseEnemy::CellPath& BaseEnemy::getShortestPath(const engine::Vec2& from, const engine::Vec2& to,
                                                      Board board) {
    foundPath.clear();
    if (from == to) return foundPath;
    if (!isValidCoord(to) || !canMoveAtCoord(to, board)) return foundPath;
    const Passability pass{board, GameUtility::instance, enableThroughCodes};
    const int toI = cellOf(to.x), toJ = cellOf(to.y);
    std::fill(std::begin(openHead), std::end(openHead), static_cast<int16_t>(-1));
    openLowest = kOpenBuckets - 1;
    openCount = 0;

    // Every cell the search meets is a neighbour found on the board, except the start, which is searched
    // from wherever it is; a start off the board just has no entry in the cell tables, and no neighbour can
    // ever be it.
    const bool startOnBoard = isValidCoord(from);
    ShortestPathStep* start = acquireStep(from);
    if (start) {
        pushOpen(start);
        if (startOnBoard) stepAtCell[cellOf(from.x)][cellOf(from.y)] = start;
    }
    while (openCount > 0) {
        if (closedStep.size() > kMaxClosedSteps) break;
        ShortestPathStep* current = popOpen();
        closedStep.push_back(current);
        const engine::Vec2 at = current->getPosition();
        const int ci = cellOf(at.x), cj = cellOf(at.y);
        const bool atOnBoard = current != start || startOnBoard;
        if (atOnBoard) closedAtCell[ci][cj] = true;

        if (ci == toI && cj == toJ && atOnBoard) {
            for (ShortestPathStep* s = current; s; s = s->getParent()) foundPath.push_back(s->getPosition());
            std::reverse(foundPath.begin(), foundPath.end());
            break;
        }

        // Below, above, left, right, as getNearbyTileCoord gives them.
        const int around[4][2] = {{ci, cj - 1}, {ci, cj + 1}, {ci - 1, cj}, {ci + 1, cj}};
        for (const auto& n : around) {
            const int i = n[0], j = n[1];
            if (!pass.enterable(i, j) || closedAtCell[i][j]) continue;
            const int g = current->getGScore() + 1;  // computeCostToMove: every step costs 1
            // A cell with a step that is not closed has it on the open list.
            ShortestPathStep*& known = stepAtCell[i][j];
            if (!known) {
                ShortestPathStep* step =
                    acquireStep(engine::Vec2(static_cast<float>(i), static_cast<float>(j)));
                if (!step) break;
                step->setParent(current);
                step->setGScore(g);
                step->setHScore(std::abs(toI - i) + std::abs(toJ - j));
                pushOpen(step);
                known = step;
                continue;
            }
            if (g < known->getGScore()) {
                // The cheaper way runs through the current step, so the path must too.
                unlinkOpen(static_cast<int>(known - stepStorage.data()));
                known->setGScore(g);
                known->setParent(current);
                pushOpen(known);
            }
        }
    }

    // Every entry of the tables belongs to a step taken from the storage.
    for (size_t k = 0; k < stepsInUse; ++k) {
        const engine::Vec2 at = stepStorage[k].getPosition();
        const int i = cellOf(at.x), j = cellOf(at.y);
        if (!onBoard(i, j)) continue;
        stepAtCell[i][j] = nullptr;
        closedAtCell[i][j] = false;
    }
    openCount = 0;
    closedStep.clear();
    stepsInUse = 0;
    return foundPath;
}
