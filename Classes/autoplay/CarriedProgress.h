#pragma once

#include "model/GameProgress.h"

namespace autoplay {

// The progress a player brings to `level` who took every earlier level's power-up: the bombs, the blast
// length and the speed that outlive a death, each up to its limit. Remote detonation, bomb-pass, wall-pass
// and blast-proofing are lost at the first death, so none is counted. No spare life, no score, and the
// level's own power-up still to find.
GameProgress carriedProgress(int level);

}  // namespace autoplay
