/*
 * Fetches web addresses on one worker thread that drives a curl multi handle and is started by the
 * first request that needs it. get() stores the callback and queues the rest in `incoming`; run()
 * moves it to `active`, and finish() puts the answer in `finished`, where deliverResponses() picks
 * it up and calls back. Both threads exchange requests, answers and cancellations through
 * containers guarded by `mutex`. An entry in `callbacks` marks a request as still wanted: once it
 * is gone, no callback runs, whatever the worker produces.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// Together these abort a transfer that stays below 1 byte per second for 10 seconds, even if its
// total timeout is longer.
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 10;
constexpr int kPollMs = 100;

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        // The `<=` asks for at least one character after the prefix, so a bare scheme is refused.
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
    // One transfer as the worker sees it.
    struct Transfer {
        uint64_t id = 0;
        HttpRequest request;  // without its callback, which stays on the game thread
        CURL* easy = nullptr;
        std::string body;
        bool overLimit = false;
        // curl holds raw pointers to this buffer and to the Transfer itself. Transfers live in
        // unique_ptrs so that moving them between containers leaves those addresses unchanged.
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Impl* owner = nullptr;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    CURLM* multi = nullptr;
    std::atomic<bool> stopping{false};
    uint64_t nextId = 1;
    bool offline = false;
    Observer* observer = nullptr;  // game thread only

    // Guarded by mutex.
    std::vector<std::unique_ptr<Transfer>> incoming;
    // Ids the worker must drop; run() and finish() remove an id when they act on it.
    std::unordered_set<uint64_t> cancelled;
    std::vector<std::pair<uint64_t, HttpResponse>> finished;
    std::unordered_map<uint64_t, std::function<void(const HttpResponse&)>> callbacks;

    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    // Game thread only: the batch being delivered, kept to reuse its storage.
    std::vector<std::pair<uint64_t, HttpResponse>> delivering;

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Catches a body whose length was not announced. With a limit of 16384 and 16000 bytes
        // held, a chunk of 384 is kept and one of 385 aborts.
        if (t->body.size() + n > t->request.maxBodyBytes) {
            t->overLimit = true;
            return 0;  // anything but n aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // A nonzero return makes curl abort the transfer, so shutdown need not wait for it to
    // complete.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        return t->owner->stopping.load() ? 1 : 0;
    }

    // Call with mutex held. `multi` is set before the thread starts because run() uses it from its
    // first transfer on.
    void startWorkerLocked() {
        if (worker.joinable()) return;
        initCurlOnce();
        multi = curl_multi_init();
        worker = std::thread([this] { run(); });
    }

    // The worker sleeps on the condition variable when nothing is active and in curl_multi_poll
    // otherwise, so both are woken. `multi` is null until the first fetch.
    void wakeWorker() {
        wake.notify_one();
        if (multi) curl_multi_wakeup(multi);
    }

    bool configure(Transfer& t) {
        CURL* e = curl_easy_init();
        if (!e) return false;
        t.easy = e;
        const HttpRequest& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
        // To curl a negative count means unlimited redirects, hence the clamp to 0.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.maxRedirects)));
        // To curl a zero timeout means its own default or no limit at all, so zero and negative
        // values become 1 ms.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, r.connectTimeoutMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, r.totalTimeoutMs));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        return true;
    }

    // Must run before removeTransfer(), since it reads the status from the live handle.
    HttpResponse resultOf(Transfer& t, CURLcode code) {
        HttpResponse resp;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &resp.status);
        if (code != CURLE_OK) {
            resp.error = t.overLimit ? "body larger than the limit"
                                     : (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
        } else if (resp.status < 200 || resp.status > 299) {
            // curl reports success for a completed exchange whatever its status, so a 404 gets
            // here with CURLE_OK, as does a 302 when redirects are off.
            resp.error = "HTTP status " + std::to_string(resp.status);
        } else if (t.request.decodeImageMaxPixels > 0) {
            // The slow part of showing a downloaded picture, done here rather than in a frame.
            resp.succeeded =
                Image::decode(t.body.data(), t.body.size(), resp.image, t.request.decodeImageMaxPixels);
            if (!resp.succeeded) resp.error = "not a picture that can be decoded";
            std::string().swap(t.body);
        } else {
            resp.succeeded = true;
            resp.body = std::move(t.body);
        }
        return resp;
    }

    // Locks mutex itself, so call it without the lock. A mark in `cancelled` means the request was
    // dropped during its transfer or decoding: the mark is used up and the answer discarded.
    void finish(std::unique_ptr<Transfer> t, HttpResponse resp) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled.erase(t->id)) finished.emplace_back(t->id, std::move(resp));
    }

    void removeTransfer(CURL* easy) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }

    void run() {
        while (!stopping.load()) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Waits only when nothing is active; otherwise the poll at the end of the loop
                // does the sleeping.
                if (active.empty()) wake.wait(lock, [&] { return stopping.load() || !incoming.empty(); });
                fresh.swap(incoming);
                for (auto it = active.begin(); it != active.end();) {
                    // A request cancelled while still in `fresh` is not active yet, so its mark
                    // stays for a later round or for finish().
                    if (cancelled.erase(it->second->id)) {
                        removeTransfer(it->first);
                        it = active.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            if (stopping.load()) break;
            for (auto& t : fresh) {
                if (!configure(*t)) {
                    HttpResponse resp;
                    resp.error = "could not start the transfer";
                    finish(std::move(t), std::move(resp));
                    continue;
                }
                CURL* easy = t->easy;
                curl_multi_add_handle(multi, easy);
                active.emplace(easy, std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Copied out first, because the message does not survive the removal of its
                // handle.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                auto it = active.find(easy);
                if (it == active.end()) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                active.erase(it);
                // Runs without the lock, so decoding a picture does not block the game thread's
                // calls.
                HttpResponse resp = resultOf(*t, code);
                removeTransfer(easy);
                t->easy = nullptr;
                finish(std::move(t), std::move(resp));
            }
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        // Unfinished transfers get no answer, but their handles must leave `multi` before the
        // destructor cleans it up.
        for (auto& [easy, t] : active) removeTransfer(easy);
        active.clear();
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    {
        // Setting the flag under the lock keeps it from falling between the worker's check and its
        // wait, where the wake-up would be lost and the join would hang.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        impl_->callbacks.clear();
    }
    impl_->wakeWorker();
    if (impl_->worker.joinable()) impl_->worker.join();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

uint64_t HttpClient::get(HttpRequest request) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    uint64_t id = impl_->nextId++;
    // Stored before the early returns, so that a request made offline can still be answered
    // through inject().
    impl_->callbacks.emplace(id, std::move(request.onResponse));
    request.onResponse = nullptr;
    if (impl_->offline) return id;
    if (!hasWebScheme(request.url)) {
        HttpResponse resp;
        resp.error = "only http and https addresses are fetched";
        // Queued rather than called back here, so the caller has the id before its callback runs.
        impl_->finished.emplace_back(id, std::move(resp));
        return id;
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    t->request = std::move(request);
    t->owner = impl_.get();
    impl_->incoming.push_back(std::move(t));
    impl_->startWorkerLocked();
    impl_->wakeWorker();
    return id;
}

void HttpClient::cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->callbacks.erase(id) == 0) return;
    auto& in = impl_->incoming;
    auto queued = std::find_if(in.begin(), in.end(), [&](const auto& t) { return t->id == id; });
    if (queued != in.end()) {
        in.erase(queued);
        return;
    }
    auto& fin = impl_->finished;
    auto done = std::find_if(fin.begin(), fin.end(), [&](const auto& f) { return f.first == id; });
    if (done != fin.end()) {
        fin.erase(done);
        return;
    }
    // In neither queue, so the worker may hold it: leave a mark and wake it.
    impl_->cancelled.insert(id);
    impl_->wakeWorker();
}

void HttpClient::cancelAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& entry : impl_->callbacks) {
        const uint64_t id = entry.first;
        // Ids still in a queue are dropped by the clears below and need no mark for the worker.
        bool waiting = std::any_of(impl_->incoming.begin(), impl_->incoming.end(),
                                   [&](const auto& t) { return t->id == id; }) ||
                       std::any_of(impl_->finished.begin(), impl_->finished.end(),
                                   [&](const auto& f) { return f.first == id; });
        if (!waiting) impl_->cancelled.insert(id);
    }
    impl_->callbacks.clear();
    impl_->incoming.clear();
    impl_->finished.clear();
    impl_->wakeWorker();
}

void HttpClient::deliverResponses() {
    auto& batch = impl_->delivering;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->finished.empty()) return;
        // Takes all answers at once and hands back the previous batch's emptied storage. Callbacks
        // then run without the lock, so they can call get() or cancel(); answers that arrive
        // meanwhile wait for the next call.
        batch.swap(impl_->finished);
    }
    for (auto& [id, resp] : batch) {
        std::function<void(const HttpResponse&)> cb;
        {
            // Looked up one at a time: an earlier callback of this batch may have cancelled this request.
            std::lock_guard<std::mutex> lock(impl_->mutex);
            auto it = impl_->callbacks.find(id);
            if (it == impl_->callbacks.end()) continue;
            cb = std::move(it->second);
            // Erased before it runs, so the request no longer counts as pending and cancelling its
            // own id from the callback does nothing.
            impl_->callbacks.erase(it);
        }
        if (impl_->observer) impl_->observer->onResponseDelivered(id, resp);
        if (cb) cb(resp);
    }
    batch.clear();
}

void HttpClient::setObserver(Observer* observer) {
    impl_->observer = observer;
}

void HttpClient::setOffline(bool offline) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->offline = offline;
}

// The answer is delivered only if `id` still has a callback by then; otherwise deliverResponses()
// skips it.
void HttpClient::inject(uint64_t id, HttpResponse response) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->finished.emplace_back(id, std::move(response));
}

// Counts callbacks rather than transfers, so requests made offline are included until they are
// answered or cancelled.
size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->callbacks.size();
}

}  // namespace engine
