/*
 * Builds a level's bombs on a board node and lends them out again and again, with visibility as
 * the mark of being in play. The board and host are set before initEntity, which makes ten bombs
 * and then the blast pool they borrow from. Callers take a bomb with getBomb and place it with
 * activateBombPosByIndex; until that call shows it, another getBomb returns the same bomb.
 */
#include "bombs/BombPools.h"

#include "bombs/Bomb.h"
#include "bombs/ExplosionPool.h"
#include "model/GameUtility.h"

namespace {

constexpr int kBombZ = 2;

}  // namespace

engine::RefPtr<BombPools> BombPools::create(GameUtility& grid, engine::Node* board, BlastHost* host) {
    engine::RefPtr<BombPools> pools(new BombPools(grid));
    if (!board) {
        pools->ownBoard = engine::Node::create();
        // The member board is a bare pointer, so ownBoard is what keeps this node alive.
        board = pools->ownBoard.get();
    }
    pools->board = board;
    pools->blastHost = host;
    pools->initEntity();
    return pools;
}

void BombPools::initEntity() {
    initBomb(10);
    initExplossionPool();
}

void BombPools::initBomb(int count) {
    for (int n = 0; n < count; ++n) {
        engine::RefPtr<Bomb> bomb = Bomb::create();
        const float width = bomb->getBombOrigSize().width;
        // A picture 68 wide on 34-wide cells gets scale 0.5; a missing picture has width 0 and
        // keeps scale 1 instead of dividing by zero.
        bomb->setBombSize(width > 0 ? static_cast<float>(grid.titleSize) / width : 1.0f);
        bomb->setBombGlobalZOder(kBombZ);
        bomb->setBlastHost(blastHost);
        bomb->setExplosionPool(explosionPool);
        if (soundCues) bomb->enableSoundCue();
        board->addChild(bomb.get());
        bombArr.push_back(bomb.get());
        ++bombTotal;
    }
}

void BombPools::enableSoundCues() {
    // Remembered so that initBomb also equips bombs made later.
    soundCues = true;
    for (Bomb* bomb : bombArr) bomb->enableSoundCue();
}

Bomb* BombPools::getBomb() {
    for (int32_t i = 0; i < bombTotal; ++i)
        if (!bombArr[i]->isVisible()) return bombArr[i];
    initBomb(1);
    return bombArr.back();
}

void BombPools::activateBombPosByIndex(Bomb* bomb, int column, int row) {
    bomb->setPosition(grid.getCellCentre(column, row));
    bomb->setIndexPos(engine::Vec2(static_cast<float>(column), static_cast<float>(row)));
    bomb->setVisible(true);
    bomb->animate();
    bomb->setAlreadyExploded(false);
    grid.setPosBombAlreadyUsedByIndex(column, row, true);
}

void BombPools::initExplossionPool() {
    engine::RefPtr<ExplosionPool> pool = ExplosionPool::create();
    explosionPool = pool.get();
    board->addChild(explosionPool);
    // The first bombs were made before the pool.
    for (Bomb* bomb : bombArr) bomb->setExplosionPool(explosionPool);
}
