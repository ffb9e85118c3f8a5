#include "bombs/ExplosionPool.h"

namespace {

constexpr float kSegmentZ = 2.0f;

}  // namespace

engine::RefPtr<ExplosionPool> ExplosionPool::create() {
    engine::RefPtr<ExplosionPool> pool(new ExplosionPool());
    pool->initEntity();
    return pool;
}

void ExplosionPool::initEntity() {
    initCenterExplosion(10);
    initLeftExplosion(10);
    initRightExplosion(10);
    initUpExplosion(10);
    initDownExplosion(10);
    initHorExplosion(20);
    initVerExplosion(20);
}

void ExplosionPool::initSegments(std::vector<engine::RefPtr<BlastSegment>>& list, int32_t& listCount,
                                 const char* frameStem, int count) {
    for (int n = 0; n < count; ++n) {
        engine::RefPtr<BlastSegment> segment = BlastSegment::create(frameStem, expItemSize, kSegmentZ);
        segment->setVisible(false);
        addChild(segment.get());
        list.push_back(segment);
        ++listCount;
    }
}

BlastSegment* ExplosionPool::takeSegment(std::vector<engine::RefPtr<BlastSegment>>& list, int32_t& listCount,
                                         const char* frameStem) {
    for (int32_t i = 0; i < listCount; ++i) {
        BlastSegment* segment = list[i].get();
        if (!segment->isVisible()) {
            segment->setVisible(true);
            return segment;
        }
    }
    initSegments(list, listCount, frameStem, 1);
    BlastSegment* segment = list.back().get();
    segment->setVisible(true);
    return segment;
}
