// The web build's HTTP client: the browser's fetch (HttpClientFetch.js), with the limits of the desktop's
// client. The browser calls back between frames; answers wait in a queue for deliverResponses(), as on the
// desktop.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/net/HttpClient.h"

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

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// What the browser's callbacks reach: the transfers still running and the answers waiting for the game.
struct FetchInbox {
    std::vector<uint64_t> inFlight;
    std::vector<std::pair<uint64_t, HttpResponse>> finished;
    // The requests whose body is a picture to decode, with their pixel caps and the side to fit within.
    struct Picture {
        size_t maxPixels;
        int fitWithin;
    };
    std::unordered_map<uint64_t, Picture> pictures;

    bool isInFlight(uint64_t id) const {
        return std::find(inFlight.begin(), inFlight.end(), id) != inFlight.end();
    }
    void forget(uint64_t id) {
        inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), id), inFlight.end());
        pictures.erase(id);
    }
};

FetchInbox* liveInbox = nullptr;

}  // namespace

struct HttpClient::Impl : FetchInbox {
    uint64_t nextId = 1;
    bool offline = false;
    Observer* observer = nullptr;
    std::unordered_map<uint64_t, std::function<void(const HttpResponse&)>> callbacks;
    std::vector<std::pair<uint64_t, HttpResponse>> delivering;
};

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void torvek_http_finished(double id, int status, int ok, const char* data,
                                                          int size, const char* error) {
    engine::FetchInbox* inbox = engine::liveInbox;
    const uint64_t key = static_cast<uint64_t>(id);
    if (!inbox || !inbox->isInFlight(key)) return;
    auto picture = inbox->pictures.find(key);
    const size_t maxPixels = picture == inbox->pictures.end() ? 0 : picture->second.maxPixels;
    const int fitWithin = picture == inbox->pictures.end() ? 0 : picture->second.fitWithin;
    inbox->forget(key);
    engine::HttpResponse resp;
    resp.status = status;
    if (ok && maxPixels > 0) {
        // Decoded as it arrives, between frames (the browser has no worker thread for it here).
        resp.succeeded =
            data && engine::Image::decode(data, static_cast<size_t>(size), resp.image, maxPixels);
        if (!resp.succeeded) resp.error = "not a picture that can be decoded";
        resp.image.shrinkToFit(fitWithin);
    } else if (ok) {
        resp.succeeded = true;
        if (data) resp.body.assign(data, static_cast<size_t>(size));
    } else {
        resp.error = error ? error : "";
    }
    inbox->finished.emplace_back(key, std::move(resp));
}

namespace engine {

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    liveInbox = impl_.get();
}

HttpClient::~HttpClient() {
    for (uint64_t id : impl_->inFlight) torvek_http_abort(static_cast<double>(id));
    if (liveInbox == impl_.get()) liveInbox = nullptr;
}

uint64_t HttpClient::get(HttpRequest request) {
    const uint64_t id = impl_->nextId++;
    impl_->callbacks.emplace(id, std::move(request.onResponse));
    if (impl_->offline) return id;
    if (!hasWebScheme(request.url)) {
        HttpResponse resp;
        resp.error = "only http and https addresses are fetched";
        impl_->finished.emplace_back(id, std::move(resp));
        return id;
    }
    impl_->inFlight.push_back(id);
    if (request.decodeImageMaxPixels > 0)
        impl_->pictures.emplace(id,
                                FetchInbox::Picture{request.decodeImageMaxPixels, request.fitImageWithin});
    const int maxBytes = static_cast<int>(std::min<size_t>(request.maxBodyBytes, 0x7fffffff));
    const long totalMs = std::max(1L, request.totalTimeoutMs);
    torvek_http_start(static_cast<double>(id), request.url.c_str(), maxBytes, static_cast<int>(totalMs),
                      kStallMs);
    return id;
}

void HttpClient::cancel(uint64_t id) {
    if (impl_->callbacks.erase(id) == 0) return;
    auto& fin = impl_->finished;
    fin.erase(std::remove_if(fin.begin(), fin.end(), [&](const auto& f) { return f.first == id; }),
              fin.end());
    if (impl_->isInFlight(id)) {
        impl_->forget(id);
        torvek_http_abort(static_cast<double>(id));
    }
}

void HttpClient::cancelAll() {
    for (uint64_t id : impl_->inFlight) torvek_http_abort(static_cast<double>(id));
    impl_->inFlight.clear();
    impl_->pictures.clear();
    impl_->callbacks.clear();
    impl_->finished.clear();
}

void HttpClient::deliverResponses() {
    auto& batch = impl_->delivering;
    if (impl_->finished.empty()) return;
    batch.swap(impl_->finished);
    for (auto& [id, resp] : batch) {
        // Looked up one at a time: an earlier callback of this batch may have cancelled this request.
        auto it = impl_->callbacks.find(id);
        if (it == impl_->callbacks.end()) continue;
        std::function<void(const HttpResponse&)> cb = std::move(it->second);
        impl_->callbacks.erase(it);
        if (impl_->observer) impl_->observer->onResponseDelivered(id, resp);
        if (cb) cb(resp);
    }
    batch.clear();
}

void HttpClient::setObserver(Observer* observer) {
    impl_->observer = observer;
}

void HttpClient::setOffline(bool offline) {
    impl_->offline = offline;
}

void HttpClient::inject(uint64_t id, HttpResponse response) {
    impl_->finished.emplace_back(id, std::move(response));
}

size_t HttpClient::pendingCount() const {
    return impl_->callbacks.size();
}

}  // namespace engine
