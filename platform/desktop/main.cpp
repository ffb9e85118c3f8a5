/*
 * Parses the command line and either answers it directly or runs the game host, whose result
 * becomes the exit code. A bad command line exits with 2; help wins when version is asked for too.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "DesktopOptions.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "torvek";
    DesktopOptions options;
    std::string error;
    if (!DesktopOptions::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options,
                               error)) {
        std::fprintf(stderr, "torvek: %s\n\n%s", error.c_str(), DesktopOptions::usage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(DesktopOptions::usage(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(DesktopOptions::versionLine().c_str(), stdout);
        return 0;
    }
    return DesktopHost(options).run();
}
