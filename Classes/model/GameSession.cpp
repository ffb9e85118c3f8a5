/*
 * Defines the two session flags, both false at the start.
 */
#include "model/GameSession.h"

bool GameSession::isPlayGame = false;
bool GameSession::isGameOver = false;
