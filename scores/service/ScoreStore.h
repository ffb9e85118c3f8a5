#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scores/service/Database.h"
#include "scores/verify/ReplayVerifier.h"

// The leaderboard's data: verified runs with their replays, and the queue of replays waiting to be
// verified. The same schema and migrations on SQLite and PostgreSQL; every statement is prepared.
class ScoreStore {
  public:
    struct Run {
        int64_t id = 0;
        std::string name;
        int score = 0;
        int level = 0;
        std::string date;  // UTC, ISO 8601
    };
    // A submission taken from the queue by a worker. With PostgreSQL it stays locked (FOR UPDATE SKIP
    // LOCKED) until finished, so a worker that dies gives it back to the others.
    struct Claim {
        int64_t jobId = 0;
        std::string name;
        std::string replay;
        std::string replayHash;
        std::unique_ptr<db::Connection> connection;  // holding the lock (PostgreSQL)
    };
    struct JobResult {
        bool done = false;
        std::optional<Run> run;  // accepted
        std::string error;       // refused
    };

    // The schema's versions, in order; a database is brought up to the last one when opened.
    static const std::vector<std::string>& migrations(db::Dialect dialect);

    // Opens the database and migrates it; null with the reason in `error`.
    static std::unique_ptr<ScoreStore> open(const std::string& where, std::string& error);
    db::Dialect dialect() const { return database_->dialect(); }
    int schemaVersion();

    // The run already stored for these replay bytes.
    std::optional<Run> findByReplay(const std::string& replayHash, std::string& error);
    // Queues a submission unless `capacity` are already waiting; the job's id, 0 when full, -1 on error.
    int64_t enqueue(const std::string& name, const std::string& replay, const std::string& replayHash,
                    int capacity, std::string& error);
    // The oldest waiting submission, if any.
    std::optional<Claim> claim(std::string& error);
    // Records the verification: an accepted run (a continued game only when its first part was accepted)
    // or the reason for the refusal. Returns the job's result.
    JobResult finish(Claim claim, const ReplayVerifier::Outcome& outcome, std::string& error);
    JobResult jobResult(int64_t jobId, std::string& error);
    // Best first; each continued game once, with its latest part.
    std::vector<Run> top(int count, std::string& error);
    std::optional<std::string> replay(int64_t runId, std::string& error);
    int64_t waitingJobs(std::string& error);

  private:
    explicit ScoreStore(std::unique_ptr<db::Database> database);
    bool migrate(std::string& error);
    std::unique_ptr<db::Connection> acquire(std::string& error);
    void release(std::unique_ptr<db::Connection> connection);

    std::unique_ptr<db::Database> database_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<db::Connection>> pool_;
};
