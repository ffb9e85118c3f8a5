/*
 * Turns an enemyType value into a new enemy by calling the function at that index of a constant
 * table, where each entry converts its kind's create() result to a BaseEnemy pointer.
 */
#include "enemies/EnemyKinds.h"

namespace {

using Factory = engine::RefPtr<BaseEnemy> (*)();

// Indexed by enemyType.
constexpr Factory kFactories[] = {
    [] { return engine::RefPtr<BaseEnemy>(Zindle::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Skivo::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Mulpo::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Ruzzet::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Wispen::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Fendle::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Tazzle::create()); },
    [] { return engine::RefPtr<BaseEnemy>(Quorb::create()); },
};

}  // namespace

engine::RefPtr<BaseEnemy> createEnemyOfKind(enemyType kind) {
    const int k = static_cast<int>(kind);
    // The limit is computed from the table, so with eight rows the value 8 gives null instead of a
    // read past the end.
    if (k < 0 || k >= static_cast<int>(sizeof(kFactories) / sizeof(kFactories[0]))) return nullptr;
    return kFactories[k]();
}
