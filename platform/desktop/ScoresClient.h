#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

// The game's side of the shared leaderboard: finished games are sent to the scores service as their
// replays, once the player agreed; what cannot be sent now (the service unreachable or busy) waits in an
// outbox in the data folder, bounded, and goes out later. Its requests go through an HTTP client of the
// host's own, not the engine's, so that a recording of the game never holds them.
class ScoresClient {
  public:
    // The outbox holds at most this many games and bytes; the oldest go first when it is full.
    static constexpr size_t kMaxWaiting = 16;
    static constexpr size_t kMaxWaitingBytes = 8u << 20;
    // The data folder's files: the player's answer to the question, and the outbox's folder.
    static constexpr const char* kConsentFile = "scores-consent";
    static constexpr const char* kOutboxFolder = "scores-outbox";

    enum class Consent { Unasked, Agreed, Declined };
    struct Run {
        int64_t id = 0;
        std::string name;
        int score = 0;
        int level = 0;
        std::string date;
    };
    // A short line for the player (shown in the window and on stderr).
    using Notice = std::function<void(const std::string&)>;

    // `baseUrl` is the service (http:// or https://, no trailing path needed); `dataDir` the game's data
    // folder.
    ScoresClient(engine::HttpClient& http, std::string baseUrl, std::string dataDir, std::string playerName,
                 Notice notice);

    Consent consent() const;
    void setConsent(bool agreed);

    // Keeps the game in the outbox and sends what waits, oldest first.
    void submit(const std::string& replay);
    // Sends the oldest waiting game, unless one is on its way.
    void sendWaiting();
    size_t waiting() const;
    // A game is on its way to the service.
    bool sending() const { return sending_; }
    // The ids of the runs this device had accepted (its own, to mark in the list).
    const std::vector<int64_t>& ownRuns() const { return ownRuns_; }

    // The best runs of everyone; `done` gets them, or false when they cannot be had now.
    void fetchTop(int count, std::function<void(bool ok, std::vector<Run> runs)> done);
    // A run's replay, to watch; "" when it cannot be had.
    void fetchReplay(int64_t id, std::function<void(std::string replay)> done);

    // The player's name as sent: `name` if given, else the login's, else "Player".
    static std::string defaultName(const std::string& name);

  private:
    std::vector<std::string> outbox() const;  // full paths, oldest first
    void trimOutbox();
    void rememberOwn(int64_t id);

    engine::HttpClient& http_;
    std::string baseUrl_;
    std::string dataDir_;
    std::string playerName_;
    Notice notice_;
    bool sending_ = false;
    bool toldUnreachable_ = false;
    std::vector<int64_t> ownRuns_;
};
