/*
 * Sets up the base before the kind's animations, then chases the player each frame until the enemy
 * is dead.
 */
#include "enemies/Quorb.h"

engine::RefPtr<Quorb> Quorb::create() {
    return initCreated(engine::RefPtr<Quorb>(new Quorb()), enemyQuorb);
}

void Quorb::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Quorb::initAnimation() {
    initKindAnimation();
}

void Quorb::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
