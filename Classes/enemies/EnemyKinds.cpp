/*
 * Turns a kind known only at run time into an enemy of the matching class, through a table of
 * factories.
 */
#include "enemies/EnemyKinds.h"

namespace {

// Converts each kind's own pointer type to the base one, so that all factories share one
// signature.
template <enemyType Kind>
engine::RefPtr<BaseEnemy> make() {
    return EnemyKind<Kind>::create();
}

using Factory = engine::RefPtr<BaseEnemy> (*)();

// Indexed by enemyType.
constexpr Factory kFactories[] = {&make<enemyZindle>, &make<enemySkivo>,  &make<enemyMulpo>,
                                  &make<enemyRuzzet>, &make<enemyWispen>, &make<enemyFendle>,
                                  &make<enemyTazzle>, &make<enemyQuorb>};

}  // namespace

engine::RefPtr<BaseEnemy> createEnemyOfKind(enemyType kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= static_cast<int>(sizeof(kFactories) / sizeof(kFactories[0]))) return nullptr;
    return kFactories[k]();
}
