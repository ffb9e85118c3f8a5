/*
 * Wanders each frame, turning at crossings, and replaces the start with a sideways one.
 */
#include "enemies/Mulpo.h"

#include <cstdlib>

engine::RefPtr<Mulpo> Mulpo::create() {
    return initCreated(engine::RefPtr<Mulpo>(new Mulpo()), enemyMulpo);
}

void Mulpo::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
}

void Mulpo::initAnimation() {
    initKindAnimation();
}

void Mulpo::enemyMove(float dt, Board board, TorvekManPlayer*) {
    if (enemyDeadStatus) return;
    randomMovingByTurningAtCrossing(dt, board);
}

void Mulpo::starting() {
    enemyRun = true;
    const moveDirection dir = rand() % 2 == 0 ? moveLeft : moveRight;
    // Command and direction start out equal; the walk runs only if that direction has an action.
    dirCommand = dir;
    direction = dir;
    if (engine::RepeatForever* walk = walkActionOf(dir)) runAction(walk);
}
