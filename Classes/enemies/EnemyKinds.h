#pragma once

#include "enemies/BaseEnemy.h"

// The eight kinds. Everything a kind is lives in its row of the kinds' table (EnemyKindData); a kind's class
// only names it and makes it. create() is null when the kind's first frame is not in the frame cache.

// The slowest kind: wanders the corridors, deciding at every cell.
class Zindle final : public BaseEnemy {
  public:
    static engine::RefPtr<Zindle> create() {
        return initCreated(engine::RefPtr<Zindle>(new Zindle()), enemyZindle);
    }
};

// Chases the player when near; wandering, it goes four cells between decisions.
class Skivo final : public BaseEnemy {
  public:
    static engine::RefPtr<Skivo> create() {
        return initCreated(engine::RefPtr<Skivo>(new Skivo()), enemySkivo);
    }
};

// Wanders the corridors; always sets off sideways.
class Mulpo final : public BaseEnemy {
  public:
    static engine::RefPtr<Mulpo> create() {
        return initCreated(engine::RefPtr<Mulpo>(new Mulpo()), enemyMulpo);
    }
};

// A quick chaser with a short reach.
class Ruzzet final : public BaseEnemy {
  public:
    static engine::RefPtr<Ruzzet> create() {
        return initCreated(engine::RefPtr<Ruzzet>(new Ruzzet()), enemyRuzzet);
    }
};

// A slow chaser that walks through bricks.
class Wispen final : public BaseEnemy {
  public:
    static engine::RefPtr<Wispen> create() {
        return initCreated(engine::RefPtr<Wispen>(new Wispen()), enemyWispen);
    }
};

// A chaser that walks through bricks.
class Fendle final : public BaseEnemy {
  public:
    static engine::RefPtr<Fendle> create() {
        return initCreated(engine::RefPtr<Fendle>(new Fendle()), enemyFendle);
    }
};

// A fast chaser with a reach of four cells.
class Tazzle final : public BaseEnemy {
  public:
    static engine::RefPtr<Tazzle> create() {
        return initCreated(engine::RefPtr<Tazzle>(new Tazzle()), enemyTazzle);
    }
};

// The time-out wave: the fastest chaser, through bricks, with a reach of ten cells.
class Quorb final : public BaseEnemy {
  public:
    static engine::RefPtr<Quorb> create() {
        return initCreated(engine::RefPtr<Quorb>(new Quorb()), enemyQuorb);
    }
};

// A new enemy of the kind by the kinds' factory table; null for an unknown kind or a missing frame.
engine::RefPtr<BaseEnemy> createEnemyOfKind(enemyType kind);
