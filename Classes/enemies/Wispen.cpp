/*
 * Sets up an enemy of kind enemyWispen with the base class's creation and animation helpers; until
 * it dies, chasePlayer steers it.
 */
#include "enemies/Wispen.h"

engine::RefPtr<Wispen> Wispen::create() {
    return initCreated(engine::RefPtr<Wispen>(new Wispen()), enemyWispen);
}

void Wispen::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Wispen::initAnimation() {
    initKindAnimation();
}

void Wispen::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
