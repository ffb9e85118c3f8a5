/*
 * Keeps the callbacks and answers of requests and pairs them by id on delivery. enlist() stores
 * the callback and tells the caller whether to fetch, post() queues an answer, and deliver() runs
 * the callbacks that are still there. The presence of a callback is what makes a request pending,
 * so dropping one means erasing it, and a late answer then finds nothing to call. The mutex guards
 * these tables but is released around each callback.
 */
#include "engine/net/HttpDeliveries.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool HttpDeliveries::enlist(HttpRequest& request, uint64_t& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    callbacks_.emplace(id, std::move(request.onResponse));
    request.onResponse = nullptr;
    // Tested before the address, so while offline even an unusable address stays pending and gets
    // no failure.
    if (offline_) return false;
    if (hasWebScheme(request.url)) return true;
    HttpResponse refused;
    refused.error = "only http and https addresses are fetched";
    answered_.emplace_back(id, std::move(refused));
    return false;
}

void HttpDeliveries::post(uint64_t id, HttpResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Accepted even for a dropped id: deliver() finds no callback for it and skips it, so the
    // fetching side need not check first.
    answered_.emplace_back(id, std::move(response));
}

HttpDeliveries::Dropped HttpDeliveries::drop(uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (callbacks_.erase(id) == 0) return Dropped::Unknown;
    auto answer =
        std::find_if(answered_.begin(), answered_.end(), [&](const auto& a) { return a.first == id; });
    if (answer == answered_.end()) return Dropped::Running;
    answered_.erase(answer);
    return Dropped::Answered;
}

void HttpDeliveries::dropAll(std::vector<uint64_t>& running) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : callbacks_) {
        const uint64_t id = entry.first;
        // Ids are appended and `running` is not emptied first. This must precede the clearing
        // below, which erases what tells the two kinds apart.
        if (std::none_of(answered_.begin(), answered_.end(), [&](const auto& a) { return a.first == id; }))
            running.push_back(id);
    }
    callbacks_.clear();
    answered_.clear();
}

void HttpDeliveries::deliver() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answered_.empty()) return;
        // Answers posted from now on gather in the emptied vector for the next delivery, so a
        // callback may cause one without disturbing the loop.
        delivering_.swap(answered_);
    }
    for (auto& [id, response] : delivering_) {
        Callback callback;
        {
            // Looked up one at a time: an earlier callback of this batch may have dropped this request.
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = callbacks_.find(id);
            if (it == callbacks_.end()) continue;
            callback = std::move(it->second);
            callbacks_.erase(it);
        }
        if (observer_) observer_->onResponseDelivered(id, response);
        // Called with the mutex released: it is not recursive, and a callback that enlists or
        // drops a request would otherwise deadlock.
        if (callback) callback(response);
    }
    delivering_.clear();
}

size_t HttpDeliveries::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return callbacks_.size();
}

void HttpDeliveries::setOffline(bool offline) {
    std::lock_guard<std::mutex> lock(mutex_);
    offline_ = offline;
}

bool HttpDeliveries::isOffline() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offline_;
}

bool HttpDeliveries::hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Uses no member state and takes no lock, so the decoding costs whichever thread calls it and
// delays no one waiting for the mutex.
HttpResponse HttpDeliveries::decodeAnswer(const HttpRequest& request, HttpResponse response) {
    if (!response.succeeded || request.decodeImageMaxPixels == 0) return response;
    response.succeeded = Image::decode(response.body.data(), response.body.size(), response.image,
                                       request.decodeImageMaxPixels);
    if (!response.succeeded) response.error = "not a picture that can be decoded";
    response.image.shrinkToFit(request.fitImageWithin);
    // Frees the encoded bytes, which clear() would keep allocated, also when the decoding failed.
    std::string().swap(response.body);
    return response;
}

}  // namespace engine
