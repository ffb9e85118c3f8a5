#pragma once

#include <cstdint>

#include "engine/scene/Sprite.h"
#include "model/GameTypes.h"

// The level's hidden power-up: a sprite one cell wide showing its kind's picture.
class PlayerUtility : public engine::Sprite {
  public:
    // A power-up of the given kind; null for a value outside the eight kinds or when its picture is missing.
    static engine::RefPtr<PlayerUtility> create(utilityType type);
    // Takes the kind's frame, scaled to 34 points wide, and remembers the kind. False (and nothing set) for a
    // value outside the eight kinds or a missing frame.
    bool initUtility(utilityType type);
    utilityType getUtilityType() const { return utilityKind; }

    // The picture of a kind, or null for a value outside the eight kinds.
    static const char* frameNameOf(int type);

    utilityType utilityKind = utilityBombStretch;

  protected:
    PlayerUtility() = default;
};
