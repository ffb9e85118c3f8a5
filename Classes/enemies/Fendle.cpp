/*
 * Creates a chaser through initCreated, adds its animations after the base set-up, and hands each
 * frame to chasePlayer unless it is dead.
 */
#include "enemies/Fendle.h"

engine::RefPtr<Fendle> Fendle::create() {
    return initCreated(engine::RefPtr<Fendle>(new Fendle()), enemyFendle);
}

void Fendle::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Fendle::initAnimation() {
    initKindAnimation();
}

void Fendle::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
