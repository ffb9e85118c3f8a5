/*
 * Chases through chasePlayer while alive, with its own distance between wandering decisions.
 */
#include "enemies/Skivo.h"

namespace {

constexpr float kTurnDistance = 136;

}  // namespace

engine::RefPtr<Skivo> Skivo::create() {
    return initCreated(engine::RefPtr<Skivo>(new Skivo()), enemySkivo);
}

void Skivo::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
    // Set after the base set-up, so that nothing done there can replace it.
    turnDistance = kTurnDistance;
}

void Skivo::initAnimation() {
    initKindAnimation();
}

void Skivo::enemyMove(float dt, Board board, TorvekManPlayer* player) {
    if (enemyDeadStatus) return;
    chasePlayer(dt, board, player);
}
