#include <vector>

#include "BombSceneFixture.h"
#include "enemies/EnemyKinds.h"
#include "game/enemies/AllocationCounter.h"

namespace {

int hiddenCount(const std::vector<engine::RefPtr<engine::Node>>& list) {
    int n = 0;
    for (const auto& node : list)
        if (!node->isVisible()) ++n;
    return n;
}

}  // namespace

using BombPoolTest = BombSceneTest;

// A level starts with ten idle bombs and 10/10/10/10/10/20/20 hidden segments, all on the board layer.
TEST_F(BombPoolTest, LevelStartsWithFullPools) {
    BombPools& u = pools();
    EXPECT_EQ(u.bombTotal, 10);
    ASSERT_EQ(u.bombArr.size(), 10u);
    for (Bomb* bomb : u.bombArr) {
        EXPECT_FALSE(bomb->isVisible());
        EXPECT_EQ(bomb->getParent(), scene->level.boardLayer);
        EXPECT_EQ(bomb->getExplodingPriority(), 1000);
        EXPECT_EQ(bomb->getBombSize(), engine::Size(34, 34));
        EXPECT_FLOAT_EQ(bomb->getBombSprite()->getBoundingBox().size.width, 34.0f);
        EXPECT_EQ(bomb->getBombSprite()->getGlobalZOrder(), 2.0f);
    }
    ExplosionPool* pool = u.getExplosionPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getParent(), scene->level.boardLayer);
    struct Kind {
        const std::vector<engine::RefPtr<engine::Node>>& list;
        int count;
        int expected;
    } kinds[] = {
        {pool->centerNodes, pool->centerNodeCount, 10}, {pool->leftNodes, pool->leftNodeCount, 10},
        {pool->rightNodes, pool->rightNodeCount, 10},   {pool->upNodes, pool->upNodeCount, 10},
        {pool->downNodes, pool->downNodeCount, 10},     {pool->horNodes, pool->horNodeCount, 20},
        {pool->verNodes, pool->verNodeCount, 20},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(k.count, k.expected);
        EXPECT_EQ(static_cast<int>(k.list.size()), k.expected);
        EXPECT_EQ(hiddenCount(k.list), k.expected);
    }
    engine::Node* segment = pool->centerNodes[0].get();
    for (int tag = 1; tag <= 4; ++tag) {
        auto* picture = dynamic_cast<engine::Sprite*>(segment->getChildByTag(tag));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(picture->getBlendFunc(), engine::BlendFunc::AlphaPremultiplied);
        EXPECT_FLOAT_EQ(picture->getBoundingBox().size.width, 34.0f);
        EXPECT_EQ(picture->getGlobalZOrder(), 2.0f);
    }
    EXPECT_FALSE(utility().isPosBombAlreadyUsedByIndex(5, 5));
}

// With every bomb in use the pool makes an eleventh; a freed one is handed out first again.
TEST_F(BombPoolTest, BombPoolGrowsByOneWhenAllAreInUse) {
    BombPools& u = pools();
    for (Bomb* bomb : u.bombArr) bomb->setVisible(true);
    Bomb* extra = u.getBomb();
    EXPECT_EQ(u.bombTotal, 11);
    ASSERT_EQ(u.bombArr.size(), 11u);
    EXPECT_EQ(u.bombArr.back(), extra);
    EXPECT_EQ(extra->getParent(), scene->level.boardLayer);
    extra->setVisible(true);
    u.bombArr[3]->setVisible(false);
    EXPECT_EQ(u.getBomb(), u.bombArr[3]);
    EXPECT_EQ(u.bombTotal, 11);
}

// The longest blast from column 12 of row 1 runs 11 cells each way: 22 middle pieces, two more than the pool
// holds; the pool keeps them, and hands the same ones out again.
TEST_F(BombPoolTest, SegmentPoolGrowsForALongBlast) {
    scene->progress.bombExplodingLength = 15;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    Bomb* bomb = layAt(12, 1);
    ASSERT_NE(bomb, nullptr);
    scene->explodingCommand(bomb);
    ExplosionPool* pool = pools().getExplosionPool();
    EXPECT_EQ(bomb->getHorExpArr().size(), 22u);
    EXPECT_EQ(bomb->getHorExpTotal(), 22);
    EXPECT_EQ(pool->horNodeCount, 22);
    EXPECT_EQ(pool->horNodes.size(), 22u);
    EXPECT_EQ(bomb->getHorExpArr().front()->getPosition(), centre(11, 1));
    run(0.5f);
    EXPECT_EQ(hiddenCount(pool->horNodes), 22);

    Bomb* again = layAt(12, 1);
    ASSERT_NE(again, nullptr);
    scene->explodingCommand(again);
    EXPECT_EQ(pool->horNodeCount, 22);
    EXPECT_EQ(again->getHorExpArr().front(), pool->horNodes[0].get());
}

// Once a level has run one bomb through, laying, fusing, a chained blast that bursts a brick and kills an
// enemy, and freeing the cells again allocate nothing.
TEST_F(BombPoolTest, BombCycleAllocatesNothingOnceWarm) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "operator new is replaced elsewhere in this program";
    scene->progress.bombExplodingLength = 3;
    scene->progress.usableBombNumber = 2;
    engine::RefPtr<Zindle> victims[2] = {Zindle::create(), Zindle::create()};

    for (engine::RefPtr<Zindle>& enemy : victims) {
        ASSERT_NE(enemy, nullptr);
        enemy->setPosition(centre(11, 11));
        scene->addElement(enemy.get());
        scene->levelEnemies.addMoreEnemy(enemy.get());
        enemy->starting();
        brick(5, 1);
        ASSERT_NE(layAt(1, 1), nullptr);
        ASSERT_NE(layAt(3, 1), nullptr);
        scene->level.player->setPosition(centre(1, 11));
        audio().clearCalls();
        AllocationCounter counter;
        run(3.1f);
        enemy->setPosition(centre(1, 2));
        run(0.8f);
        if (enemy == victims[1]) {
            EXPECT_EQ(counter.count(), 0u);  // the first round warms the pools up
        }
        EXPECT_TRUE(enemy->getEnemyDeadStatus());
        EXPECT_EQ(scene->blasts.activeBombCount, 0);
        EXPECT_EQ(tile(5, 1)->getTitlesType(), titleBrick);  // still bursting
        run(1.0f);
    }
}
