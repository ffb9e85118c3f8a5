#pragma once

// The state of the game that outlives a single level and that the menus read: whether a level is playing,
// and whether the last one ended in a game over (the next menu then skips its full-screen ad once). The app
// owns one for its whole run.
struct GameSession {
    bool isPlayGame = false;
    bool isGameOver = false;
};
