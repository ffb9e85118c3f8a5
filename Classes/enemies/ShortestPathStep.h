#pragma once

#include "engine/math/Vec2.h"

// One node of an enemy's path search: a cell, the cost of the best known way to it, the estimate from it to
// the target, and the step it was reached from. Steps belong to the search that made them. Nothing derives
// from it, so the search's calls are direct.
class ShortestPathStep final {
  public:
    ShortestPathStep() = default;
    explicit ShortestPathStep(const engine::Vec2& cell) : position(cell) {}
    // Clears the parent link; the parent is not owned.
    virtual ~ShortestPathStep() { parent = nullptr; }

    virtual engine::Vec2 getPosition() const { return position; }
    virtual void setPosition(const engine::Vec2& cell) { position = cell; }
    virtual int getGScore() const { return gScore; }
    virtual void setGScore(int g) { gScore = g; }
    virtual int getHScore() const { return hScore; }
    virtual void setHScore(int h) { hScore = h; }
    virtual ShortestPathStep* getParent() const { return parent; }
    virtual void setParent(ShortestPathStep* p) { parent = p; }
    // Makes this a fresh step for the cell (no scores, no parent); always true.
    virtual bool initWithPosition(const engine::Vec2& cell);

    int getFScore() const { return gScore + hScore; }

  private:
    engine::Vec2 position;
    int gScore = 0;
    int hScore = 0;
    ShortestPathStep* parent = nullptr;
};
