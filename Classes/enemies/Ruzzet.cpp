/*
 * Passes its kind to initCreated, builds the animations once the base is set up, and leaves
 * movement to chasePlayer while alive.
 */
#include "enemies/Ruzzet.h"

engine::RefPtr<Ruzzet> Ruzzet::create() {
    return initCreated(engine::RefPtr<Ruzzet>(new Ruzzet()), enemyRuzzet);
}

void Ruzzet::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Ruzzet::initAnimation() {
    initKindAnimation();
}

void Ruzzet::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
