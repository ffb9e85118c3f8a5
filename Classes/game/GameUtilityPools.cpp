/*
 * Builds and hands out the level's bombs and keeps the grid of cells that hold one. A bomb's
 * visibility is its in-play mark: getBomb looks for a hidden one and activateBombPosByIndex shows
 * it.
 */
#include "bombs/Bomb.h"
#include "bombs/ExplosionPool.h"
#include "game/GameUtility.h"

namespace {

constexpr int kBombZ = 2;

}  // namespace

void GameUtility::initActiveBombIndicator() {
    for (int i = 0; i < boardColumns; ++i)
        for (int j = 0; j < boardRows; ++j) activeBombIndicator[i][j] = false;
}

void GameUtility::initBomb(int count) {
    for (int n = 0; n < count; ++n) {
        engine::RefPtr<Bomb> bomb = Bomb::create();
        const float width = bomb->getBombOrigSize().width;
        // Scales the bomb to one cell: a width of 68 with a titleSize of 34 gives 0.5. A width of
        // zero keeps scale 1 and avoids the division.
        bomb->setBombSize(width > 0 ? static_cast<float>(titleSize) / width : 1.0f);
        bomb->setBombGlobalZOder(kBombZ);
        bomb->setBlastHost(blastHost);
        bomb->setExplosionPool(explosionPool);
        // The board keeps the bomb alive after the local reference ends; bombArr holds plain
        // pointers.
        board->addChild(bomb.get());
        bombArr.push_back(bomb.get());
        ++bombTotal;
    }
}

// The bomb is not reserved, so a second call before it is made visible returns the same one.
Bomb* GameUtility::getBomb() {
    for (int32_t i = 0; i < bombTotal; ++i)
        if (!bombArr[i]->isVisible()) return bombArr[i];
    initBomb(1);
    return bombArr.back();
}

// The cell must be on the board, as the indexes are not checked here.
void GameUtility::activateBombPosByIndex(Bomb* bomb, int column, int row) {
    bomb->setPosition(playerPosArr[column][row]);
    bomb->setIndexPos(engine::Vec2(static_cast<float>(column), static_cast<float>(row)));
    bomb->setVisible(true);
    bomb->animate();
    bomb->setAlreadyExploded(false);
    activeBombIndicator[column][row] = true;
}

void GameUtility::setPosBombAlreadyUsedByIndex(int column, int row, bool used) {
    activeBombIndicator[column][row] = used;
}

bool GameUtility::isPosBombAlreadyUsedByIndex(int column, int row) const {
    return activeBombIndicator[column][row];
}

void GameUtility::initExplossionPool() {
    engine::RefPtr<ExplosionPool> pool = ExplosionPool::create();
    explosionPool = pool.get();
    board->addChild(explosionPool);
    // The first bombs were made before the pool.
    for (Bomb* bomb : bombArr) bomb->setExplosionPool(explosionPool);
}
