#pragma once

#include "enemies/BaseEnemy.h"

// An enemy of one kind. Everything a kind is lives in its row of the kinds' table (EnemyKindData); the
// class only gives each kind a type and a factory of its own.
template <enemyType Kind>
class EnemyKind : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<EnemyKind> create() {
        return initCreated(engine::RefPtr<EnemyKind>(new EnemyKind()), Kind);
    }

  protected:
    EnemyKind() = default;
};

// The slowest kind: wanders the corridors, deciding at every cell.
using Zindle = EnemyKind<enemyZindle>;
// Chases the player when near; wandering, it goes four cells between decisions.
using Skivo = EnemyKind<enemySkivo>;
// Wanders the corridors; always sets off sideways.
using Mulpo = EnemyKind<enemyMulpo>;
// A quick chaser with a short reach.
using Ruzzet = EnemyKind<enemyRuzzet>;
// A slow chaser that walks through bricks.
using Wispen = EnemyKind<enemyWispen>;
// A chaser that walks through bricks.
using Fendle = EnemyKind<enemyFendle>;
// A fast chaser with a reach of four cells.
using Tazzle = EnemyKind<enemyTazzle>;
// The time-out wave: the fastest chaser, through bricks, with a reach of ten cells.
using Quorb = EnemyKind<enemyQuorb>;

// A new enemy of the kind by the kinds' factory table; null for an unknown kind or a missing frame.
engine::RefPtr<BaseEnemy> createEnemyOfKind(enemyType kind);
