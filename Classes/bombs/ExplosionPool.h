#pragma once

#include <cstdint>
#include <vector>

#include "bombs/BlastSegment.h"
#include "engine/scene/Node.h"

// The level's blast segments, made once when the level is built and lent to bombs. A segment holds the four
// pictures of its blast (hidden sprites tagged 1 to 4, 34 points wide, global z 2; see BlastSegment).
// A segment is free while hidden; a getter hands out the first free one of its kind, made visible, and
// makes one more when all of that kind are lent out. Segments come back by being hidden again. The pool draws
// the shown segments itself, in the order they were made, as its children would be drawn: they are not in
// the tree, so the draw walk never meets the hidden ones.
class ExplosionPool : public engine::Node {
  public:
    static engine::RefPtr<ExplosionPool> create();
    // A segment kept elsewhere longer tells the pool nothing more.
    ~ExplosionPool() override;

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
    BlastSegment* getCenterNode() { return takeSegment(centerNodes, centerNodeCount, kCenterStem); }
    BlastSegment* getLeftNode() { return takeSegment(leftNodes, leftNodeCount, kLeftStem); }
    BlastSegment* getRightNode() { return takeSegment(rightNodes, rightNodeCount, kRightStem); }
    BlastSegment* getUpNode() { return takeSegment(upNodes, upNodeCount, kUpStem); }
    BlastSegment* getDownNode() { return takeSegment(downNodes, downNodeCount, kDownStem); }
    BlastSegment* getHorNode() { return takeSegment(horNodes, horNodeCount, kHorStem); }
    BlastSegment* getVerNode() { return takeSegment(verNodes, verNodeCount, kVerStem); }

    // Every segment in the order made, which is the order they draw in.
    const std::vector<BlastSegment*>& segmentsInDrawingOrder() const { return inOrder; }
    // Kept by the segments: segment `index` of segmentsInDrawingOrder is shown or hidden.
    void segmentShown(size_t index, bool shown);
    void draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) override;

    std::vector<engine::RefPtr<BlastSegment>> centerNodes;
    std::vector<engine::RefPtr<BlastSegment>> leftNodes;
    std::vector<engine::RefPtr<BlastSegment>> rightNodes;
    std::vector<engine::RefPtr<BlastSegment>> upNodes;
    std::vector<engine::RefPtr<BlastSegment>> downNodes;
    std::vector<engine::RefPtr<BlastSegment>> horNodes;
    std::vector<engine::RefPtr<BlastSegment>> verNodes;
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
    void initSegments(std::vector<engine::RefPtr<BlastSegment>>& list, int32_t& listCount,
                      const char* frameStem, int count);
    BlastSegment* takeSegment(std::vector<engine::RefPtr<BlastSegment>>& list, int32_t& listCount,
                              const char* frameStem);

    std::vector<BlastSegment*> inOrder;
    // A bit per segment of inOrder, set while it shows.
    std::vector<uint64_t> shownBits;
};
