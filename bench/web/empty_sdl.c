/* The smallest SDL program a web page can run: a window, a renderer and frames that clear it. Its load time
   is the yardstick for the game's own cold load (bench/web_load.py, tests/web/browser_test.py). */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static int drawn;

static void frame(void) {
    SDL_SetRenderDrawColor(renderer, 26, 16, 38, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (!drawn++) EM_ASM({ window.firstFrameMs = performance.now(); });
}

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("empty", 0, 0, 800, 480, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    if (!window) return 1;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return 1;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
