/*
 * Builds blast segments in advance and lends them out, with visibility as the only record of a
 * loan. The first filling and later growth share initSegments, so a segment added during play is
 * like the others. Segments are children of the pool, so the positions bombs give them count from
 * the pool's origin.
 */
#include "bombs/ExplosionPool.h"

#include <string>

#include "engine/scene/Sprite.h"

namespace {

constexpr int kBlastFrames = 4;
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

void ExplosionPool::initSegments(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                                 const char* frameStem, int count) {
    for (int n = 0; n < count; ++n) {
        engine::RefPtr<engine::Node> segment = engine::Node::create();
        for (int k = 1; k <= kBlastFrames; ++k) {
            const std::string frameName = frameStem + std::to_string(k) + ".png";
            engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithSpriteFrameName(frameName);
            // A missing picture leaves an empty sprite, so the blast still runs its steps.
            if (!picture) picture = engine::Sprite::create();
            picture->setVisible(false);
            picture->setBlendFunc(engine::BlendFunc::AlphaPremultiplied);
            const float width = picture->getContentSize().width;
            // A picture 68 points wide gets scale 0.5. An empty sprite has width 0 and is left
            // unscaled, which avoids dividing by zero.
            if (width > 0) picture->setScale(expItemSize / width);
            picture->setTag(k);
            picture->setGlobalZOrder(kSegmentZ);
            segment->addChild(picture.get());
        }
        segment->setVisible(false);
        addChild(segment.get());
        list.push_back(segment);
        // Has to match the list's size, as takeSegment searches only this many entries.
        ++listCount;
    }
}

engine::Node* ExplosionPool::takeSegment(std::vector<engine::RefPtr<engine::Node>>& list, int32_t& listCount,
                                         const char* frameStem) {
    for (int32_t i = 0; i < listCount; ++i) {
        engine::Node* segment = list[i].get();
        if (!segment->isVisible()) {
            // Keeps the next call from lending the same segment; its pictures are still hidden, so
            // nothing shows yet.
            segment->setVisible(true);
            return segment;
        }
    }
    // The new segment is appended, so it is the last in the list.
    initSegments(list, listCount, frameStem, 1);
    engine::Node* segment = list.back().get();
    segment->setVisible(true);
    return segment;
}
