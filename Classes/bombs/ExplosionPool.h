#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

// The level's blast segments, made once when the level is built and lent to bombs. A segment is a plain
// node holding the four pictures of its blast (hidden sprites tagged 1 to 4, 34 points wide, global z 2).
// A segment is free while hidden; a getter hands out the first free one of its kind, made visible, and
// makes one more when all of that kind are lent out. Segments come back by being hidden again.
class ExplosionPool : public engine::Node {
  public:
    static engine::RefPtr<ExplosionPool> create();

    // Makes the starting segments: 10 of the centre and of each end cap, 20 of each middle piece.
    void initEntity();
    // Each adds `count` segments of its kind.
    void initCenterExplosion(int count) { initSegments(centerNodes, centerNodeCount, kCenterStem, count); }
    void initLeftExplosion(int count) { initSegments(leftNodes, leftNodeCount, kLeftStem, count); }
    void initRightExplosion(int count) { initSegments(rightNodes, rightNodeCount, kRightStem, count); }
    void initUpExplosion(int count) { initSegments(upNodes, upNodeCount, kUpStem, count); }
    void initDownExplosion(int count) { initSegments(downNodes, downNodeCount, kDownStem, count); }
    void initHorExplosion(int count) { initSegments(horNodes, horNodeCount, kHorStem, count); }
    void initVerExplosion(int count) { initSegments(verNodes, verNodeCount, kVerStem, count); }

    // Each lends the first free segment of its kind, made visible; one more is made when none is free.
    engine::Node* getCenterNode() { return takeSegment(centerNodes, centerNodeCount, kCenterStem); }
    engine::Node* getLeftNode() { return takeSegment(leftNodes, leftNodeCount, kLeftStem); }
    engine::Node* getRightNode() { return takeSegment(rightNodes, rightNodeCount, kRightStem); }
    engine::Node* getUpNode() { return takeSegment(upNodes, upNodeCount, kUpStem); }
    engine::Node* getDownNode() { return takeSegment(downNodes, downNodeCount, kDownStem); }
    engine::Node* getHorNode() { return takeSegment(horNodes, horNodeCount, kHorStem); }
    engine::Node* getVerNode() { return takeSegment(verNodes, verNodeCount, kVerStem); }

    std::vector<engine::RefPtr<engine::Node>> centerNodes;
    std::vector<engine::RefPtr<engine::Node>> leftNodes;
    std::vector<engine::RefPtr<engine::Node>> rightNodes;
    std::vector<engine::RefPtr<engine::Node>> upNodes;
    std::vector<engine::RefPtr<engine::Node>> downNodes;
    std::vector<engine::RefPtr<engine::Node>> horNodes;
    std::vector<engine::RefPtr<engine::Node>> verNodes;
    int32_t horNodeCount = 0;
    int32_t verNodeCount = 0;
    int32_t centerNodeCount = 0;
    int32_t leftNodeCount = 0;
    int32_t rightNodeCount = 0;
    int32_t upNodeCount = 0;
    int32_t downNodeCount = 0;
    float expItemSize = 34.0f;

  protected:
    ExplosionPool() = default;

  private:
    // The frame names of a kind's four pictures: "<stem>1.png" to "<stem>4.png".
    static constexpr const char* kCenterStem = "bombExCen";
    static constexpr const char* kLeftStem = "bombExEndLeft";
    static constexpr const char* kRightStem = "bombExEndRight";
    static constexpr const char* kUpStem = "bombExEndUp";
    static constexpr const char* kDownStem = "bombExEndDown";
    static constexpr const char* kHorStem = "bombExAddHor";
    static constexpr const char* kVerStem = "bombExAddVer";

    // Makes `count` segments from the frames "<frameStem>1.png" .. "<frameStem>4.png".
    void initSegments(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                      const char* frameStem, int count);
    engine::Node* takeSegment(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                              const char* frameStem);
};
