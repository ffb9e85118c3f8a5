/*
 * Turns HTTP requests into calls on the store and the verification, and their results into JSON or
 * replay text. The constructor sets limits and routes; after that the order is bind(), then
 * serve(), which blocks until stop() is called from another thread. A request passes a rate
 * limiter before it is routed. A submission then goes through name check, body read, hash, lookup
 * of the same replay and finally verification, and ends at the first step that can answer it.
 * Handlers run on several pool threads at once and share the store, the verification and the
 * limiters.
 */
#include "scores/service/ScoresServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "scores/service/PlayerName.h"

namespace {

using nlohmann::json;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    answer(res, status, json{{"error", why}});
}

json runJson(const ScoreStore::Run& run) {
    return json{
        {"id", run.id}, {"name", run.name}, {"score", run.score}, {"level", run.level}, {"date", run.date}};
}

// The answer to a submission, the same for a run just verified and for a replay sent again. Unlike
// a leaderboard entry it carries neither name nor date.
json acceptedJson(const ScoreStore::Run& run) {
    return json{{"id", run.id}, {"score", run.score}, {"level", run.level}, {"verified", true}};
}

constexpr int kMaxTop = 100;

}  // namespace

// Keeps references to the options, the store and the verification, so all three must outlive the
// server. The read burst is ten seconds' worth of the rate: 6000 a minute gives 6000 / 6 = 1000 at
// once, and a rate below 6 still gives 1.
ScoresServer::ScoresServer(const ServiceOptions& options, ScoreStore& store, Verification& verification)
    : options_(options),
      store_(store),
      verification_(verification),
      submits_(options.submitPerMinute, options.submitBurst),
      reads_(options.readPerMinute, std::max(1.0, options.readPerMinute / 6)),
      server_(std::make_unique<httplib::Server>()) {
    const int threads = options.threads;
    // httplib calls this factory when listening starts and takes ownership of the pool it returns.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    const auto seconds = static_cast<time_t>(options.clientTimeout);
    // The fraction is passed on separately: 2.5 seconds become 2 seconds and 500000 microseconds.
    const auto micros = static_cast<time_t>((options.clientTimeout - static_cast<double>(seconds)) * 1e6);
    server_->set_read_timeout(seconds, micros);
    server_->set_write_timeout(seconds, micros);
    // Answers go out at once rather than waiting for the acknowledgement of their first part.
    server_->set_tcp_nodelay(true);
    // An idle kept-alive connection occupies a pool thread, so it is held for 5 seconds at most. A
    // client time-out below one second truncates to 0 here and is raised to 1.
    server_->set_keep_alive_timeout(std::max<time_t>(1, std::min<time_t>(5, seconds)));
    // A body a little too large is refused by the submission itself, with the reason; one far too large is
    // not even read.
    server_->set_payload_max_length(2 * ReplayVerifier::kMaxReplayBytes);
    routes();
}

ScoresServer::~ScoresServer() = default;

int ScoresServer::bind() {
    // For port 0 httplib returns the port it picked, or -1; the other call only reports success,
    // so the port asked for is returned in its place.
    if (options_.port == 0) return server_->bind_to_any_port(options_.host);
    return server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
}

void ScoresServer::serve() {
    server_->listen_after_bind();
}

void ScoresServer::stop() {
    server_->stop();
}

void ScoresServer::routes() {
    // Any page may read the leaderboard and send a run (the game's web page is served from elsewhere).
    server_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // A browser asks with OPTIONS before some cross-origin requests, such as a POST with an
    // unusual content type, and does not send the real one unless the answer permits it.
    server_->Options(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.status = 204;
    });
    // Anything but a POST counts as a read, including the health check and a browser's OPTIONS.
    // Handled ends the request here; Unhandled lets it go on to the routes.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const bool submission = req.method == "POST";
        RateLimiter& limiter = submission ? submits_ : reads_;
        if (limiter.allow(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", std::to_string(limiter.retryAfterSeconds()));
        refuse(res, 429,
               submission ? "too many submissions from this address; wait a little"
                          : "too many requests from this address; wait a little");
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        std::string error;
        const int64_t waiting = store_.waitingJobs(error);
        // A negative count stands for a failed query; zero is simply an empty queue.
        if (waiting < 0) return refuse(res, 503, "the database cannot be reached: " + error);
        answer(res, 200,
               json{{"ok", true},
                    {"database", store_.dialect() == db::Dialect::Postgres ? "postgresql" : "sqlite"},
                    {"waiting", waiting},
                    {"workers", options_.workers}});
    });

    // The body is read as it comes, whatever type the client gave it (curl calls it a form by default).
    server_->Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& content) {
        std::string name, error;
        if (!req.has_param("name")) return refuse(res, 400, "the name is missing (?name=...)");
        if (!PlayerName::normalise(req.get_param_value("name"), name, error)) return refuse(res, 400, error);
        std::string body;
        bool tooLarge = false;
        // Read to its end (up to the server's limit, twice the largest replay) so that the sender gets the
        // answer.
        content([&](const char* data, size_t size) {
            // Once the limit is passed the flag stays set and later chunks are dropped, so `body`
            // never exceeds kMaxReplayBytes while the reading goes on.
            if (body.size() + size > ReplayVerifier::kMaxReplayBytes) tooLarge = true;
            if (!tooLarge) body.append(data, size);
            return true;
        });
        if (tooLarge)
            return refuse(
                res, 413,
                "the replay is larger than " + std::to_string(ReplayVerifier::kMaxReplayBytes) + " bytes");
        if (body.empty()) return refuse(res, 400, "the body is empty; send the replay file");
        const std::string hash = ReplayVerifier::sha256Hex(body);
        // The same replay again is the same run: its first answer.
        if (std::optional<ScoreStore::Run> known = store_.findByReplay(hash, error))
            return answer(res, 200, acceptedJson(*known));
        // No stored run and a failed lookup both come back empty, and only `error` tells them
        // apart. It is still empty before the lookup, because normalise() writes it only when it
        // refuses.
        if (!error.empty()) return refuse(res, 503, "the database cannot be reached now");
        const Verification::Answer verdict = verification_.submit(name, body, hash);
        // A refusal is 422 with its reason, while the 503 answers invite another try. Sending a
        // StillWaiting run again is answered by the hash lookup above if it has been accepted in
        // the meantime.
        switch (verdict.status) {
            case Verification::Status::Accepted:
                return answer(res, 200, acceptedJson(verdict.run));
            case Verification::Status::Refused:
                return refuse(res, 422, verdict.error);
            case Verification::Status::QueueFull:
                res.set_header("Retry-After", "30");
                return refuse(res, 503, "too many runs are waiting to be verified; send it again later");
            case Verification::Status::StillWaiting:
                res.set_header("Retry-After", "30");
                return refuse(res, 503, "the run is still waiting to be verified; send it again later");
            case Verification::Status::Failed:
                // The cause goes to the service's own output; the client gets only a general
                // message.
                std::fprintf(stderr, "torvek-scores: a submission failed: %s\n", verdict.error.c_str());
                return refuse(res, 503, "the run cannot be taken now; send it again later");
        }
    });

    server_->Get("/v1/top", [this](const httplib::Request& req, httplib::Response& res) {
        int n = 10;
        if (req.has_param("n")) {
            const std::string text = req.get_param_value("n");
            char* end = nullptr;
            const long v = std::strtol(text.c_str(), &end, 10);
            // `*end` refuses trailing text such as 10x. A number too large for long is clamped by
            // strtol to the largest or smallest long, which the range test then refuses.
            if (text.empty() || *end || v < 1 || v > kMaxTop)
                return refuse(res, 400, "n must be a whole number from 1 to " + std::to_string(kMaxTop));
            n = static_cast<int>(v);
        }
        std::string error;
        std::vector<ScoreStore::Run> runs = store_.top(n, error);
        // An empty leaderboard is a valid answer, so a failure is read from `error` and not from
        // the list.
        if (!error.empty()) return refuse(res, 503, "the database cannot be reached now");
        json list = json::array();
        for (const ScoreStore::Run& run : runs) list.push_back(runJson(run));
        answer(res, 200, json{{"runs", list}});
    });

    server_->Get(
        R"(/v1/runs/(\d{1,18})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string error;
            // The route matches at most 18 digits, fewer than the 19 of the largest 64-bit
            // integer, so stoll cannot overflow. A longer number misses the route and ends as a
            // 404 from the error handler.
            std::optional<std::string> replay = store_.replay(std::stoll(req.matches[1].str()), error);
            if (!error.empty()) return refuse(res, 503, "the database cannot be reached now");
            if (!replay) return refuse(res, 404, "there is no run " + req.matches[1].str());
            res.status = 200;
            res.set_content(*replay, "text/plain; charset=utf-8");
        });

    // Also reached by the refusals made above, which already have a body and are left as they are.
    // What remains comes from httplib itself, such as an unknown path or a body over the payload
    // limit, and is given the same JSON form.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413)
            return refuse(
                res, 413,
                "the replay is larger than " + std::to_string(ReplayVerifier::kMaxReplayBytes) + " bytes");
        if (res.status == 404) return refuse(res, 404, "no such address");
        refuse(res, res.status, "the request was not understood");
    });
}
