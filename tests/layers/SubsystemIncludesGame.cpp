// Built with the subsystems' include paths: their own headers and those below resolve, the game's does not.
#include "bombs/Bomb.h"
#include "game/GameScene.h"
#include "model/LevelState.h"
