#pragma once

#include "enemies/BaseEnemy.h"

// Chases the player when near; wandering, it goes four cells between decisions.
class Skivo : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Skivo> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;

  protected:
    Skivo() = default;
};
