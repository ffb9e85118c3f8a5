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
    void initCenterExplosion(int count);
    void initLeftExplosion(int count);
    void initRightExplosion(int count);
    void initUpExplosion(int count);
    void initDownExplosion(int count);
    void initHorExplosion(int count);
    void initVerExplosion(int count);

    engine::Node* getCenterNode();
    engine::Node* getLeftNode();
    engine::Node* getRightNode();
    engine::Node* getUpNode();
    engine::Node* getDownNode();
    engine::Node* getHorNode();
    engine::Node* getVerNode();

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
    // Makes `count` segments from the frames "<frameStem>1.png" .. "<frameStem>4.png".
    void initSegments(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                      const char* frameStem, int count);
    engine::Node* takeSegment(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                              const char* frameStem);
};
