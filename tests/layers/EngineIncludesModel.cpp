// Built with the engine's include paths: its own headers resolve, the model above it does not.
#include "engine/scene/Node.h"
#include "model/GameTypes.h"
