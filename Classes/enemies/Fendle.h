#pragma once

#include "enemies/BaseEnemy.h"

// A chaser that walks through bricks.
class Fendle : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Fendle> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;

  protected:
    Fendle() = default;
};
