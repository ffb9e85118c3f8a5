#pragma once

#include "enemies/BaseEnemy.h"

// The slowest kind: wanders the corridors, deciding at every cell.
class Zindle : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Zindle> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;

  protected:
    Zindle() = default;
};
