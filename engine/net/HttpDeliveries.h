#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine {

// The game thread's side of an HttpClient, the same whatever fetches: the ids, the callbacks waiting for
// their answers, the answers waiting for the next delivery, the observer and the offline switch. Answers may
// be posted from any thread; callbacks run only in deliver(), on the game thread, each at most once, and
// never for a request that was dropped.
class HttpDeliveries {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    // What drop() found of a request.
    enum class Dropped {
        Unknown,   // not waiting (never made, already delivered or dropped)
        Answered,  // its answer was waiting for a delivery and is gone with it
        Running,   // still being fetched: its answer, if one comes, is thrown away
    };

    // Takes the request's callback and gives the request its id (never 0). True when it is to be fetched;
    // not while offline, nor when its address is not a web address (its failure is then queued at once).
    bool enlist(HttpRequest& request, uint64_t& id);
    // Queues the answer to `id` for the next delivery (any thread).
    void post(uint64_t id, HttpResponse response);
    // Forgets a request: its callback will not run.
    Dropped drop(uint64_t id);
    // Forgets every request; `running` receives the ids of those still being fetched.
    void dropAll(std::vector<uint64_t>& running);
    // Runs the callbacks of the answers posted so far (game thread only).
    void deliver();
    // Requests enlisted and not yet delivered or dropped.
    size_t pendingCount() const;

    void setObserver(HttpClient::Observer* observer) { observer_ = observer; }
    void setOffline(bool offline);
    bool isOffline() const;

    // The only addresses fetched: "http://" or "https://" (in any case) and something after it.
    static bool hasWebScheme(const std::string& url);
    // The answer the game receives for a body that arrived: when the request asked for a picture, the body
    // decoded (and dropped), or a failure when it does not decode. Off the frame: on the worker thread, or in
    // the browser as the answer arrives.
    // A decoded picture is then fitted within the request's fitImageWithin.
    static HttpResponse decodeAnswer(const HttpRequest& request, HttpResponse response);

  private:
    mutable std::mutex mutex_;
    uint64_t nextId_ = 1;
    bool offline_ = false;
    std::unordered_map<uint64_t, Callback> callbacks_;
    std::vector<std::pair<uint64_t, HttpResponse>> answered_;
    // Game thread only: the batch being delivered, kept to reuse its storage, and the observer.
    std::vector<std::pair<uint64_t, HttpResponse>> delivering_;
    HttpClient::Observer* observer_ = nullptr;
};

}  // namespace engine
