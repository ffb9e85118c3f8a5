#pragma once

#include <sys/types.h>

#include <string>

#include "scores/verify/ReplayVerifier.h"

// One verifier in a process of its own, so that many replays are played at once (the game runs on one
// engine per process) and a replay that upsets the game takes down only that process. The process is this
// program started again with `--verify-worker`; it is started on first use and again after it died.
class VerifierProcess {
  public:
    // `program` is the service's own executable; `resourceDir` the shipped assets.
    VerifierProcess(std::string program, std::string resourceDir, double timeoutSeconds);
    ~VerifierProcess();
    VerifierProcess(const VerifierProcess&) = delete;
    VerifierProcess& operator=(const VerifierProcess&) = delete;

    // Plays the replay in the worker. A worker that dies or overruns the time limit refuses the replay
    // with the reason and is replaced for the next one.
    ReplayVerifier::Outcome verify(const std::string& replay);

    // The worker's side: reads replays from `in` and answers each on `out` until `in` closes.
    static int runWorker(const std::string& resourceDir, int in, int out);

  private:
    bool ensureStarted(std::string& error);
    void stop();

    std::string program_;
    std::string resourceDir_;
    double timeoutSeconds_;
    pid_t pid_ = -1;
    int toWorker_ = -1;
    int fromWorker_ = -1;
};
