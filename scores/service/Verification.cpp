/*
 * Passes submitted replays through the store's queue to worker threads and brings the results back
 * to the submitters. submit() enqueues a job and rereads its result until it is done, the wait
 * runs out or a stop is requested; work() claims a job, has its own VerifierProcess play it and
 * records the outcome. The two sides meet in the store, and the condition variables shorten the
 * waits between polls.
 */
#include "scores/service/Verification.h"

#include <cstdio>

#include "scores/verify/VerifierProcess.h"

namespace {

// Work queued by other instances (PostgreSQL) is looked for this often by an idle worker, and a waiting
// submitter looks for an answer another instance wrote this often.
constexpr auto kIdlePoll = std::chrono::milliseconds(50);
constexpr auto kAnswerPoll = std::chrono::milliseconds(20);

}  // namespace

Verification::Verification(ScoreStore& store, Settings settings)
    : store_(store), settings_(std::move(settings)) {}

Verification::~Verification() {
    stop();
}

void Verification::start() {
    for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this, i] { work(i); });
}

void Verification::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that a submitter between its check of the flag and its wait
        // cannot miss the wake-up.
        stopping_ = true;
    }
    workWaiting_.notify_all();
    jobFinished_.notify_all();
}

void Verification::stop() {
    requestStop();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void Verification::work(int) {
    VerifierProcess verifier(settings_.program, settings_.resourceDir, settings_.verifySeconds);
    while (!stopping_) {
        std::string error;
        std::optional<ScoreStore::Claim> claim = store_.claim(error);
        if (!claim) {
            if (!error.empty())
                std::fprintf(stderr, "torvek-scores: cannot take work from the queue: %s\n", error.c_str());
            std::unique_lock<std::mutex> lock(mutex_);
            // A wake-up without work just leads to another claim. After a store error the pause is
            // 50 ms * 20 = 1 s, which also limits how often the error is logged.
            workWaiting_.wait_for(lock, error.empty() ? kIdlePoll : kIdlePoll * 20);
            continue;
        }
        const ReplayVerifier::Outcome outcome = verifier.verify(claim->replay);
        // Kept for the log line, since the claim is moved away next.
        const int64_t job = claim->jobId;
        store_.finish(std::move(*claim), outcome, error);
        if (!error.empty())
            std::fprintf(stderr, "torvek-scores: cannot record the verification of submission %lld: %s\n",
                         static_cast<long long>(job), error.c_str());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++finishedCount_;
        }
        jobFinished_.notify_all();
    }
}

Verification::Answer Verification::submit(const std::string& name, const std::string& replay,
                                          const std::string& replayHash) {
    Answer answer;
    std::string error;
    // A negative id is a store failure, 0 a full queue, and a positive one the job to wait for.
    const int64_t job = store_.enqueue(name, replay, replayHash, settings_.capacity, error);
    if (job < 0) {
        answer.error = error;
        return answer;
    }
    if (job == 0) {
        answer.status = Status::QueueFull;
        return answer;
    }
    workWaiting_.notify_one();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(settings_.waitSeconds * 1000));
    for (;;) {
        ScoreStore::JobResult result = store_.jobResult(job, error);
        if (!error.empty()) {
            answer.error = error;
            return answer;
        }
        if (result.done) {
            if (result.run) {
                answer.status = Status::Accepted;
                answer.run = *result.run;
            } else {
                answer.status = Status::Refused;
                answer.error = result.error;
            }
            return answer;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // Checked after the result, so an answer already there wins over a passed deadline.
        // StillWaiting does not withdraw the job, which may still be verified later.
        if (stopping_ || std::chrono::steady_clock::now() >= deadline) {
            answer.status = Status::StillWaiting;
            return answer;
        }
        // The count covers all jobs of this instance, so a finish wakes the other submitters as
        // well and each rereads its own job. A finish between the read above and this lock is
        // already counted in `seen`; the 20 ms poll picks it up.
        const uint64_t seen = finishedCount_;
        jobFinished_.wait_for(lock, kAnswerPoll, [&] { return finishedCount_ != seen || stopping_; });
    }
}
