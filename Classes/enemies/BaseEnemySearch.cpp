#include <algorithm>
#include <cstdlib>

#include "enemies/BaseEnemy.h"

namespace {

// The search gives up once more than this many steps have been taken off the open list.
constexpr size_t kMaxClosedSteps = 20;

}  // namespace

ShortestPathStep* BaseEnemy::acquireStep(const engine::Vec2& cell) {
    if (stepsInUse == stepStorage.size()) return nullptr;
    ShortestPathStep* step = &stepStorage[stepsInUse++];
    step->initWithPosition(cell);
    return step;
}

void BaseEnemy::releaseStep(ShortestPathStep* step) {
    if (stepsInUse > 0 && step == &stepStorage[stepsInUse - 1]) --stepsInUse;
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

    if (ShortestPathStep* start = acquireStep(from)) insertToOpenStep(start);
    while (!openStep.empty()) {
        if (closedStep.size() > kMaxClosedSteps) break;
        ShortestPathStep* current = openStep.front();
        closedStep.push_back(current);
        openStep.erase(openStep.begin());

        if (current->getPosition() == to) {
            for (ShortestPathStep* s = current; s; s = s->getParent()) foundPath.push_back(s->getPosition());
            std::reverse(foundPath.begin(), foundPath.end());
            break;
        }

        for (const engine::Vec2& cell : getNearbyTileCoord(current->getPosition(), board)) {
            ShortestPathStep* step = acquireStep(cell);
            if (!step) break;
            if (contains(closedStep, step)) {
                releaseStep(step);
                continue;
            }
            const int g = current->getGScore() + computeCostToMove(current, step);
            auto known = getIte(openStep, step);
            if (known == openStep.end()) {
                step->setParent(current);
                step->setGScore(g);
                step->setHScore(computeHScore(cell, to));
                insertToOpenStep(step);
            } else {
                releaseStep(step);
                ShortestPathStep* open = *known;
                if (g < open->getGScore()) {
                    open->setGScore(g);
                    openStep.erase(known);
                    insertToOpenStep(open);
                }
            }
        }
    }

    openStep.clear();
    closedStep.clear();
    stepsInUse = 0;
    return foundPath;
}
