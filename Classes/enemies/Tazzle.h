#pragma once

#include "enemies/BaseEnemy.h"

// A fast chaser with a reach of four cells.
class Tazzle : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Tazzle> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;

  protected:
    Tazzle() = default;
};
