// The web build's HTTP client: the browser's fetch (HttpClientFetch.js), with the limits of the desktop's
// client. The browser calls back between frames; answers wait with the deliveries for deliverResponses(), as
// on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpDeliveries.h"

namespace {

// No byte for this long fails the transfer, as the desktop's low-speed limit does.
constexpr int kStallMs = 10000;

}  // namespace

// In HttpClientFetch.js.
extern "C" {
void torvek_http_start(double id, const char* url, int maxBytes, int totalMs, int stallMs);
void torvek_http_abort(double id);
}

namespace engine {

namespace {

// What the browser's callbacks reach: the deliveries and the transfers the browser is running, with what
// each asked of a picture (a pixel cap of 0: its body is no picture).
struct FetchTransfers {
    HttpDeliveries deliveries;
    std::unordered_map<uint64_t, HttpRequest> inFlight;
};

// The page's client (there is one).
FetchTransfers* liveClient = nullptr;

}  // namespace

struct HttpClient::Impl : FetchTransfers {
    std::vector<uint64_t> running;  // cancelAll()'s scratch
};

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void torvek_http_finished(double id, int status, int ok, const char* data,
                                                          int size, const char* error) {
    engine::FetchTransfers* client = engine::liveClient;
    const uint64_t key = static_cast<uint64_t>(id);
    if (!client) return;
    auto transfer = client->inFlight.find(key);
    if (transfer == client->inFlight.end()) return;
    engine::HttpRequest picture;
    picture.decodeImageMaxPixels = transfer->second.decodeImageMaxPixels;
    picture.fitImageWithin = transfer->second.fitImageWithin;
    client->inFlight.erase(transfer);
    engine::HttpResponse resp;
    resp.status = status;
    resp.succeeded = ok != 0;
    if (!ok)
        resp.error = error ? error : "";
    else if (data)
        resp.body.assign(data, static_cast<size_t>(size));
    // A picture is decoded as it arrives, between frames (the browser has no worker thread for it here).
    client->deliveries.post(key, engine::HttpDeliveries::decodeAnswer(picture, std::move(resp)));
}

namespace engine {

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    liveClient = impl_.get();
}

HttpClient::~HttpClient() {
    for (const auto& transfer : impl_->inFlight) torvek_http_abort(static_cast<double>(transfer.first));
    if (liveClient == impl_.get()) liveClient = nullptr;
}

uint64_t HttpClient::get(HttpRequest request) {
    uint64_t id = 0;
    if (!impl_->deliveries.enlist(request, id)) return id;
    engine::HttpRequest picture;
    picture.decodeImageMaxPixels = request.decodeImageMaxPixels;
    picture.fitImageWithin = request.fitImageWithin;
    impl_->inFlight.emplace(id, std::move(picture));
    const int maxBytes = static_cast<int>(std::min<size_t>(request.maxBodyBytes, 0x7fffffff));
    const long totalMs = std::max(1L, request.totalTimeoutMs);
    torvek_http_start(static_cast<double>(id), request.url.c_str(), maxBytes, static_cast<int>(totalMs),
                      kStallMs);
    return id;
}

void HttpClient::cancel(uint64_t id) {
    if (impl_->deliveries.drop(id) != HttpDeliveries::Dropped::Running) return;
    if (impl_->inFlight.erase(id)) torvek_http_abort(static_cast<double>(id));
}

void HttpClient::cancelAll() {
    impl_->running.clear();
    impl_->deliveries.dropAll(impl_->running);
    for (uint64_t id : impl_->running)
        if (impl_->inFlight.erase(id)) torvek_http_abort(static_cast<double>(id));
}

void HttpClient::deliverResponses() {
    impl_->deliveries.deliver();
}

void HttpClient::setObserver(Observer* observer) {
    impl_->deliveries.setObserver(observer);
}

void HttpClient::setOffline(bool offline) {
    impl_->deliveries.setOffline(offline);
}

void HttpClient::inject(uint64_t id, HttpResponse response) {
    impl_->deliveries.post(id, std::move(response));
}

size_t HttpClient::pendingCount() const {
    return impl_->deliveries.pendingCount();
}

}  // namespace engine
