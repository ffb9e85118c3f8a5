/*
 * Starts the score service and sees it through to its end: the command line is parsed, the
 * resource directory found, the store opened and the port bound, and only then do verification and
 * serving begin. The verification refers to the store and the server to both, so they are built in
 * that order and destroyed in reverse. The main thread stays in serve() while a second thread
 * waits for the signal to stop.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "platform/desktop/ResourceDirectory.h"
#include "scores/service/ScoreStore.h"
#include "scores/service/ScoresServer.h"
#include "scores/service/ServiceOptions.h"
#include "scores/service/Verification.h"
#include "scores/verify/VerifierProcess.h"

#ifndef TORVEK_VERSION
#define TORVEK_VERSION "unknown"
#endif

namespace {

std::string ownProgram() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminating zero and returns the length, so the string is built from that
    // count; a failed read gives an empty path.
    if (n <= 0) return "";
    return std::string(path, static_cast<size_t>(n));
}

}  // namespace

int main(int argc, char** argv) {
    ServiceOptions options;
    std::string error;
    if (!ServiceOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "torvek-scores: %s\n%s", error.c_str(), ServiceOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(ServiceOptions::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("torvek-scores %s\n", TORVEK_VERSION);
        return 0;
    }
    const std::string resources =
        ResourceDirectory::resolve(options.resourceDir, ResourceDirectory::executableDir(), error);
    if (resources.empty()) {
        std::fprintf(stderr, "torvek-scores: %s\n", error.c_str());
        return 1;
    }
    if (options.verifyWorker) return VerifierProcess::runWorker(resources, 0, 1);
    // An explicit --workers 0 must stay 0, hence a flag rather than a test of the value.
    // hardware_concurrency may return 0 when the number is unknown, which becomes 1 here.
    if (!options.workersGiven)
        options.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // Stopping signals are taken by one thread, which stops the server; every other thread blocks them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    // New threads inherit this mask, so it has to be set before the first one is started.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a peer that has closed then fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ScoreStore> store = ScoreStore::open(options.database, error);
    if (!store) {
        std::fprintf(stderr, "torvek-scores: %s\n", error.c_str());
        return 1;
    }
    Verification::Settings settings;
    settings.workers = options.workers;
    settings.capacity = options.queue;
    settings.verifySeconds = options.verifyTimeout;
    settings.waitSeconds = options.submitWait;
    settings.program = ownProgram();
    settings.resourceDir = resources;
    Verification verification(*store, settings);
    ScoresServer server(options, *store, verification);
    // Bound before verification starts, so a port already in use ends the program with no
    // verification to stop.
    const int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "torvek-scores: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    verification.start();
    std::printf("torvek-scores: listening on %s:%d\n", options.host.c_str(), port);
    // Output to a pipe is held in a buffer; without the flush, a parent waiting to read the port
    // picked for port 0 might not see it.
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        verification.requestStop();
        server.stop();
    });
    server.serve();
    verification.stop();
    // The stopper waits for a signal that may never come once the server stopped by itself.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
