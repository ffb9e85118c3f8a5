/*
 * Resets every field, so a reused step keeps nothing from an earlier search.
 */
#include "enemies/ShortestPathStep.h"

bool ShortestPathStep::initWithPosition(const engine::Vec2& cell) {
    position = cell;
    gScore = 0;
    hScore = 0;
    parent = nullptr;
    return true;
}
