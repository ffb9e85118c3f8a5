#pragma once

#include <memory>
#include <string>

#include "scores/service/RateLimiter.h"
#include "scores/service/ScoreStore.h"
#include "scores/service/ServiceOptions.h"
#include "scores/service/Verification.h"

namespace httplib {
class Server;
}

// The HTTP side of the leaderboard (docs/scores-api.md): submissions, the best runs, their replays and a
// health check, with per-address limits and time-outs for slow clients.
class ScoresServer {
  public:
    ScoresServer(const ServiceOptions& options, ScoreStore& store, Verification& verification);
    ~ScoresServer();
    // Binds the address; the port bound (the one asked for, or the one picked for port 0), -1 on failure.
    int bind();
    // Serves until stop().
    void serve();
    void stop();

  private:
    void routes();

    const ServiceOptions& options_;
    ScoreStore& store_;
    Verification& verification_;
    RateLimiter submits_;
    RateLimiter reads_;
    std::unique_ptr<httplib::Server> server_;
};
