/*
 * Fetches over HTTP on one worker thread and hands the answers back to the game thread. get()
 * files the callback under a new id and queues a Transfer; run() starts it on the transport,
 * polls, and puts what ended into `finished`, which deliverResponses() swaps out and matches with
 * the callbacks. One mutex guards the lists both threads use, and callbacks run with it released.
 * A cancelled request loses its callback at once, while its id in `cancelled` makes the worker
 * stop the transfer or drop the answer. The worker starts with the first request to be fetched and
 * is joined by the destructor.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/net/HttpTransport.h"
#include "engine/resources/Module.h"

namespace engine {

namespace {

constexpr int kPollMs = 100;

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

}  // namespace

struct HttpClient::Impl {
    // One request as the worker sees it.
    struct Transfer {
        uint64_t id = 0;
        HttpRequest request;  // without its callback, which stays on the game thread
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    // Atomic because the transport gets its address and can read it in the middle of a transfer,
    // with no lock held.
    std::atomic<bool> stopping{false};
    uint64_t nextId = 1;
    bool offline = false;
    Observer* observer = nullptr;  // game thread only

    // Guarded by mutex.
    std::vector<std::unique_ptr<Transfer>> incoming;
    // Ids whose cancel() found neither a queued request nor a waiting answer. The mark is used up
    // by run() when it stops the transfer, or by finish() when the answer comes first.
    std::unordered_set<uint64_t> cancelled;
    std::vector<std::pair<uint64_t, HttpResponse>> finished;
    std::unordered_map<uint64_t, std::function<void(const HttpResponse&)>> callbacks;
    // Made and destroyed by the worker; woken by other threads under the mutex.
    HttpTransport* transport = nullptr;

    // Worker thread only.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;
    std::string noNetwork;  // why the network module could not be loaded
    std::vector<HttpTransport::Finished> ended;
    // Game thread only: the batch being delivered, kept to reuse its storage.
    std::vector<std::pair<uint64_t, HttpResponse>> delivering;

    void startWorkerLocked() {
        if (worker.joinable()) return;
        worker = std::thread([this] { run(); });
    }

    // With the mutex held.
    void wakeWorker() {
        wake.notify_one();
        if (transport) transport->wakeUp();
    }

    // The network module, loaded with the first request; without it every request fails, said once.
    std::unique_ptr<HttpTransport> openTransport() {
        auto open = reinterpret_cast<NetworkModuleOpen>(
            Module::entry(kNetworkModuleFile, kNetworkModuleEntry, noNetwork));
        // The transport keeps a pointer into this Impl, which holds because the destructor joins
        // the worker before the Impl goes away.
        std::unique_ptr<HttpTransport> made(open ? open(&stopping) : nullptr);
        if (open && !made) noNetwork = "the network library could not start";
        if (!made) std::fprintf(stderr, "torvek: no network: %s\n", noNetwork.c_str());
        return made;
    }

    // What the game thread receives: a picture asked for is decoded here rather than in a frame.
    static HttpResponse answerOf(const HttpRequest& request, HttpResponse resp) {
        if (!resp.succeeded || request.decodeImageMaxPixels == 0) return resp;
        resp.succeeded =
            Image::decode(resp.body.data(), resp.body.size(), resp.image, request.decodeImageMaxPixels);
        if (!resp.succeeded) resp.error = "not a picture that can be decoded";
        resp.image.shrinkToFit(request.fitImageWithin);
        // Swapping with a temporary frees the downloaded bytes; clear() would keep their capacity
        // while the answer waits for delivery.
        std::string().swap(resp.body);
        return resp;
    }

    // Testing and removing the mark under the same lock as the queueing leaves no gap in which a
    // cancel() could miss both the transfer and its answer.
    void finish(uint64_t id, HttpResponse resp) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled.erase(id)) finished.emplace_back(id, std::move(resp));
    }

    void run() {
        // Loaded before the mutex is taken, so a slow module load does not block get() on the game
        // thread. Requests queued meanwhile are picked up by the first pass of the loop.
        std::unique_ptr<HttpTransport> owned = openTransport();
        {
            std::lock_guard<std::mutex> lock(mutex);
            transport = owned.get();
        }
        while (!stopping.load()) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Sleeps only with nothing in flight; otherwise perform() below does the waiting.
                // The predicate also covers a request queued before the wait began, whose
                // notification is already past.
                if (active.empty()) wake.wait(lock, [&] { return stopping.load() || !incoming.empty(); });
                fresh.swap(incoming);
                for (auto it = active.begin(); it != active.end();) {
                    if (cancelled.erase(it->first)) {
                        // `owned` cannot be null here: entries reach `active` only after a
                        // successful start() on it.
                        owned->cancel(it->first);
                        it = active.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            // Tested again because stopping also ends the wait above; requests just taken into
            // `fresh` are then dropped without an answer.
            if (stopping.load()) break;
            for (auto& t : fresh) {
                if (!owned || !owned->start(t->id, t->request)) {
                    HttpResponse resp;
                    resp.error = owned ? "could not start the transfer" : "no network: " + noNetwork;
                    finish(t->id, std::move(resp));
                    continue;
                }
                // A cancel() arriving between the swap and this point finds the request in no
                // queue and leaves a mark, which the next pass meets in `active`.
                const uint64_t id = t->id;
                active.emplace(id, std::move(t));
            }
            if (active.empty()) continue;
            ended.clear();
            owned->perform(kPollMs, ended);
            for (HttpTransport::Finished& f : ended) {
                auto it = active.find(f.id);
                if (it == active.end()) continue;
                // Decoding runs without the mutex, so a large picture does not hold up the game
                // thread. It needs the request, hence the erase comes after it.
                HttpResponse resp = answerOf(it->second->request, std::move(f.response));
                active.erase(it);
                finish(f.id, std::move(resp));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Cleared under the mutex before the transport is destroyed, or wakeWorker() on
            // another thread could call into a dead object.
            transport = nullptr;
        }
        active.clear();
        owned.reset();
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the mutex so that it cannot fall between the worker's test of the predicate
        // and its sleep, which would lose the wake-up and hang the join below.
        impl_->stopping = true;
        impl_->callbacks.clear();
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->wakeWorker();
    }
    if (impl_->worker.joinable()) impl_->worker.join();
}

uint64_t HttpClient::get(HttpRequest request) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    uint64_t id = impl_->nextId++;
    impl_->callbacks.emplace(id, std::move(request.onResponse));
    // A moved-from std::function has an unspecified value; emptying it makes sure that nothing the
    // callback captured travels to the worker.
    request.onResponse = nullptr;
    if (impl_->offline) return id;
    if (!hasWebScheme(request.url)) {
        HttpResponse resp;
        resp.error = "only http and https addresses are fetched";
        impl_->finished.emplace_back(id, std::move(resp));
        return id;
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    t->request = std::move(request);
    impl_->incoming.push_back(std::move(t));
    impl_->startWorkerLocked();
    impl_->wakeWorker();
    return id;
}

void HttpClient::cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // An id already delivered or cancelled stops here; going on would leave a mark in `cancelled`
    // that no transfer uses up.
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
    impl_->cancelled.insert(id);
    impl_->wakeWorker();
}

void HttpClient::cancelAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Marks are set before the lists are cleared, since the lists tell which requests the worker
    // may hold. With 1 queued, 2 answered and 3 in flight, only 3 is marked.
    for (auto& entry : impl_->callbacks) {
        const uint64_t id = entry.first;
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
        // The swap keeps the lock short and leaves `finished` free for new answers: one queued by
        // a callback waits for the next delivery and does not disturb this loop.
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
            // Removed before the call, so a callback no longer counts in pendingCount() and
            // cancelling its own id does nothing.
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

void HttpClient::inject(uint64_t id, HttpResponse response) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The id is not checked here; deliverResponses() skips an answer whose id has no callback, so
    // a second answer to one id is ignored.
    impl_->finished.emplace_back(id, std::move(response));
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->callbacks.size();
}

}  // namespace engine
