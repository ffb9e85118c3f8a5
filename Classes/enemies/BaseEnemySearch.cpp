#include <algorithm>
#include <cstdlib>

#include "enemies/BaseEnemy.h"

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

const BaseEnemy::CellPath& BaseEnemy::getShortestPath(const engine::Vec2& from, const engine::Vec2& to,
                                                      Board board) {
    foundPath.clear();
    if (from == to) return foundPath;
    if (!isValidCoord(to) || !canMoveAtCoord(to, board)) return foundPath;

    // Every cell the search meets comes from getNearbyTileCoord and so lies on the board, except the start,
    // which is searched from wherever it is; a start off the board just has no entry in the cell tables, and
    // no neighbour can ever be it.
    const bool startOnBoard = isValidCoord(from);
    if (ShortestPathStep* start = acquireStep(from)) {
        insertToOpenStep(start);
        if (startOnBoard) stepAtCell[cellOf(from.x)][cellOf(from.y)] = start;
    }
    while (!openStep.empty()) {
        if (closedStep.size() > kMaxClosedSteps) break;
        ShortestPathStep* current = openStep.front();
        closedStep.push_back(current);
        openStep.erase(openStep.begin());
        const engine::Vec2 at = current->getPosition();
        if (isValidCoord(at)) closedAtCell[cellOf(at.x)][cellOf(at.y)] = true;

        if (at == to) {
            for (ShortestPathStep* s = current; s; s = s->getParent()) foundPath.push_back(s->getPosition());
            std::reverse(foundPath.begin(), foundPath.end());
            break;
        }

        for (const engine::Vec2& cell : getNearbyTileCoord(at, board)) {
            const int i = cellOf(cell.x);
            const int j = cellOf(cell.y);
            if (closedAtCell[i][j]) continue;
            // A cell with a step that is not closed has it on the open list.
            ShortestPathStep*& known = stepAtCell[i][j];
            if (!known) {
                ShortestPathStep* step = acquireStep(cell);
                if (!step) break;
                step->setParent(current);
                step->setGScore(current->getGScore() + computeCostToMove(current, step));
                step->setHScore(computeHScore(cell, to));
                insertToOpenStep(step);
                known = step;
                continue;
            }
            const int g = current->getGScore() + computeCostToMove(current, known);
            if (g < known->getGScore()) {
                // The cheaper way runs through the current step, so the path must too.
                known->setGScore(g);
                known->setParent(current);
                openStep.erase(std::find(openStep.begin(), openStep.end(), known));
                insertToOpenStep(known);
            }
        }
    }

    // Every entry of the tables belongs to a step on one of the lists.
    auto clearCellOf = [this](const ShortestPathStep* step) {
        const engine::Vec2 at = step->getPosition();
        if (!isValidCoord(at)) return;
        stepAtCell[cellOf(at.x)][cellOf(at.y)] = nullptr;
        closedAtCell[cellOf(at.x)][cellOf(at.y)] = false;
    };
    for (ShortestPathStep* step : openStep) clearCellOf(step);
    for (ShortestPathStep* step : closedStep) clearCellOf(step);
    openStep.clear();
    closedStep.clear();
    stepsInUse = 0;
    return foundPath;
}
