/*
 * Sets up an enemy of kind enemyZindle that never looks at the player: until it dies, it wanders
 * the board's crossings.
 */
#include "enemies/Zindle.h"

namespace {

constexpr float kTurnDistance = 34;

}  // namespace

engine::RefPtr<Zindle> Zindle::create() {
    return initCreated(engine::RefPtr<Zindle>(new Zindle()), enemyZindle);
}

void Zindle::initEntity() {
    BaseEnemy::initEntity();
    initAnimation();
    // Overrides whatever the base initialisation left here, so it must come after it.
    turnDistance = kTurnDistance;
}

void Zindle::initAnimation() {
    initKindAnimation();
}

void Zindle::enemyMove(float dt, Board board, TorvekManPlayer*) {
    if (enemyDeadStatus) return;
    randomMovingByTurningAtCrossing(dt, board);
}
