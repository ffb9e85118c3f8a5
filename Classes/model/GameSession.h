#pragma once

// The state of the game that outlives a single level and that the menus read: whether a level is playing,
// and whether the last one ended in a game over (the next menu then skips its full-screen ad once).
struct GameSession {
    static bool isPlayGame;
    static bool isGameOver;
    // Back to the state of a freshly started app (tests start every game from it).
    static void reset() { isPlayGame = isGameOver = false; }
};
