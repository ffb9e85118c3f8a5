#pragma once

#include "enemies/BaseEnemy.h"

// The time-out wave: the fastest chaser, through bricks, with a reach of ten cells.
class Quorb : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Quorb> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;

  protected:
    Quorb() = default;
};
