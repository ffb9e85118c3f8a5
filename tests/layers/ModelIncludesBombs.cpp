// Built with the model's include paths: its own headers and the engine's resolve, a subsystem's does not.
#include "bombs/Bomb.h"
#include "engine/scene/Node.h"
#include "model/LevelState.h"
