#include <emscripten.h>

#include "WebHost.h"

namespace {

void runFrame(void* host) {
    static_cast<WebHost*>(host)->frame();
}

}  // namespace

int main() {
    // Lives as long as the page: main returns at once and the browser calls the frames.
    static WebHost host(WebHost::optionsFromPage());
    if (!host.start()) return 1;
    // Zero frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop_arg(runFrame, &host, 0, 0);
    return 0;
}
