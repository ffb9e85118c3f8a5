#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // transfer completed with a 2xx status, within the limits
    long status = 0;         // HTTP status, 0 when none was received
    std::string body;        // empty unless succeeded
    std::string error;       // why it failed (for tests; never shown)
    Image image;             // the decoded picture of a request that asked for one (its body is then empty)
};

struct HttpRequest {
    std::string url;  // only http:// and https:// are fetched; anything else fails at once
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBodyBytes = 16u * 1024;  // a larger body (announced or received) fails the request
    int maxRedirects = 3;              // redirects are followed only to http and https
    // When non-zero, the body is a picture of at most this many pixels, decoded off the frame (on the worker
    // thread; in the web build as the answer arrives, between frames) so the game thread only receives ready
    // pixels; a body that does not decode fails the request.
    size_t decodeImageMaxPixels = 0;
    // When non-zero, a decoded picture with a side longer than this is scaled down to fit, there too.
    int fitImageWithin = 0;
    std::function<void(const HttpResponse&)> onResponse;  // runs on the game thread, in a frame's first phase
    // A POST of these bytes instead of a GET when `post` is set.
    bool post = false;
    std::string postBody;
    std::string postContentType = "application/octet-stream";
};

// GET requests off the game thread: libcurl on a worker thread, or the browser's fetch in the web build (same
// limits; the browser follows redirects itself, at most 20 and only to http and https). Answers are queued
// and handed to the game thread by `deliverResponses()`, which the stage runs at the start of each step. The
// frame never waits on the network.
class HttpClient {
  public:
    // Sees every answer as it is delivered on the game thread (only answers whose callback runs).
    class Observer {
      public:
        virtual ~Observer() = default;
        virtual void onResponseDelivered(uint64_t id, const HttpResponse& response) = 0;
    };

    HttpClient();
    ~HttpClient();  // cancels what is in flight and joins the worker; no callback runs after this

    // Queues a request; returns its id (never 0).
    uint64_t get(HttpRequest request);
    // Drops a request: its callback will not run.
    void cancel(uint64_t id);
    void cancelAll();
    // Runs the callbacks of finished requests (game thread only).
    void deliverResponses();
    // Requests queued or running, not yet delivered.
    size_t pendingCount() const;

    // One observer at a time; null removes it. It must outlive its registration.
    void setObserver(Observer* observer);
    // While offline, requests get their ids and keep their callbacks but nothing is fetched (and nothing
    // fails at once); answers come only through inject(). A replay uses it to play the recorded answers.
    void setOffline(bool offline);
    // Hands an answer to request `id` over for the next delivery (game thread).
    void inject(uint64_t id, HttpResponse response);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
