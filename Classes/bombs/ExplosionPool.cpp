#include "bombs/ExplosionPool.h"

namespace {

constexpr float kSegmentZ = 2.0f;

}  // namespace

engine::RefPtr<ExplosionPool> ExplosionPool::create() {
    engine::RefPtr<ExplosionPool> pool(new ExplosionPool());
    pool->initEntity();
    return pool;
}

ExplosionPool::~ExplosionPool() {
    for (BlastSegment* segment : inOrder) segment->setPool(nullptr, 0);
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
        if (inOrder.size() % 64 == 0) shownBits.push_back(0);
        segment->setPool(this, inOrder.size());
        inOrder.push_back(segment.get());
        list.push_back(segment);
        ++listCount;
    }
}

void ExplosionPool::segmentShown(size_t index, bool shown) {
    const uint64_t bit = uint64_t{1} << (index % 64);
    uint64_t& word = shownBits[index / 64];
    word = shown ? word | bit : word & ~bit;
}

void ExplosionPool::draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) {
    for (size_t w = 0; w < shownBits.size(); ++w) {
        for (uint64_t bits = shownBits[w]; bits != 0; bits &= bits - 1) {
            const size_t index = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            inOrder[index]->visit(queue, worldTransform, opacity);
        }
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
