#pragma once

#include "enemies/BaseEnemy.h"

// Wanders the corridors; always sets off sideways.
class Mulpo : public BaseEnemy {
  public:
    // Null when the kind's first frame is not in the frame cache.
    static engine::RefPtr<Mulpo> create();
    void initEntity() override;
    // Builds the walk and dying animations of the kind.
    void initAnimation();
    void enemyMove(float dt, Board board, TorvekManPlayer* player) override;
    // Starts walking left or right (rand() % 2), never vertically.
    void starting() override;

  protected:
    Mulpo() = default;
};
