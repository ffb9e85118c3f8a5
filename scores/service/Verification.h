#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scores/service/ScoreStore.h"

// The verification queue and the threads that work it. Submissions wait in the store's queue table (so
// that, on PostgreSQL, any instance's workers can take them); each worker thread plays replays in a
// verifier process of its own.
class Verification {
  public:
    struct Settings {
        int workers = 1;
        int capacity = 64;          // submissions waiting at most; beyond it a submission is turned away
        double verifySeconds = 30;  // the longest one replay may take to play
        double waitSeconds = 60;    // how long a submitter waits for its answer
        std::string program;        // this program, started again as a verifier
        std::string resourceDir;
    };
    enum class Status { Accepted, Refused, QueueFull, StillWaiting, Failed };
    struct Answer {
        Status status = Status::Failed;
        ScoreStore::Run run;
        std::string error;
    };

    Verification(ScoreStore& store, Settings settings);
    ~Verification();  // stop()s
    void start();
    // Tells waiting submitters and the workers to stop (from any thread); returns at once.
    void requestStop();
    // Lets the workers finish the replay each is playing, then joins them.
    void stop();

    // Queues a replay and waits for its verification.
    Answer submit(const std::string& name, const std::string& replay, const std::string& replayHash);

  private:
    void work(int index);

    ScoreStore& store_;
    Settings settings_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable workWaiting_;
    std::condition_variable jobFinished_;
    uint64_t finishedCount_ = 0;
};
