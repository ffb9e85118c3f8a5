/*
 * Sets up an enemy of kind enemyTazzle through the base class's shared helpers; while alive it
 * moves by chasePlayer alone.
 */
#include "enemies/Tazzle.h"

engine::RefPtr<Tazzle> Tazzle::create() {
    return initCreated(engine::RefPtr<Tazzle>(new Tazzle()), enemyTazzle);
}

void Tazzle::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Tazzle::initAnimation() {
    initKindAnimation();
}

void Tazzle::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
