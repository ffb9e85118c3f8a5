#pragma once

#include "engine/scene/Node.h"

// Pieces several screens share: the menu, the popups and the cards.
namespace screenPieces {

// The picture `file` covering the screen from its lower left corner, added to `parent` at local z `z`;
// nothing when the picture is missing.
void addFullScreenPicture(engine::Node* parent, const char* file, int z = 0);
// The stage picture with the level's number beside it, centred on the screen.
void addStageNumber(engine::Node* parent, int level);

}  // namespace screenPieces
