// The desktop's HTTP client: one worker thread moves every transfer on through the network module's
// transport (libcurl), loaded with the first request; answers are handed to the game thread by the
// deliveries.
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/net/HttpDeliveries.h"
#include "engine/net/worker/HttpTransport.h"
#include "engine/resources/module/Module.h"

namespace engine {

namespace {

constexpr int kPollMs = 100;

}  // namespace

struct HttpClient::Impl {
    // One request as the worker sees it.
    struct Transfer {
        uint64_t id = 0;
        HttpRequest request;  // without its callback, which stays with the deliveries
    };

    HttpDeliveries deliveries;

    // Taken before the deliveries' own lock whenever both are held.
    std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    std::atomic<bool> stopping{false};

    // Guarded by mutex.
    std::vector<std::unique_ptr<Transfer>> incoming;
    // Dropped requests the worker may still be fetching.
    std::unordered_set<uint64_t> cancelled;
    // Made and destroyed by the worker; woken by other threads under the mutex.
    HttpTransport* transport = nullptr;
    // Game thread only, under the mutex: the ids cancelAll() finds still running.
    std::vector<uint64_t> running;

    // Worker thread only.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;
    std::string noNetwork;  // why the network module could not be loaded
    std::vector<HttpTransport::Finished> ended;

    void startWorkerLocked() {
        if (worker.joinable()) return;
        worker = std::thread([this] { run(); });
    }

    // With the mutex held.
    void wakeWorker() {
        wake.notify_one();
        if (transport) transport->wakeUp();
    }

    // With the mutex held: the request is out of the client's hands; stop fetching it.
    void abandonLocked(uint64_t id) {
        auto queued =
            std::find_if(incoming.begin(), incoming.end(), [&](const auto& t) { return t->id == id; });
        if (queued != incoming.end()) {
            incoming.erase(queued);
            return;
        }
        cancelled.insert(id);
    }

    // The network module, loaded with the first request; without it every request fails, said once.
    std::unique_ptr<HttpTransport> openTransport() {
        auto open = reinterpret_cast<NetworkModuleOpen>(
            Module::entry(kNetworkModuleFile, kNetworkModuleEntry, noNetwork));
        std::unique_ptr<HttpTransport> made(open ? open(&stopping) : nullptr);
        if (open && !made) noNetwork = "the network library could not start";
        if (!made) std::fprintf(stderr, "torvek: no network: %s\n", noNetwork.c_str());
        return made;
    }

    void finish(uint64_t id, HttpResponse resp) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cancelled.erase(id)) deliveries.post(id, std::move(resp));
    }

    void run() {
        std::unique_ptr<HttpTransport> owned = openTransport();
        {
            std::lock_guard<std::mutex> lock(mutex);
            transport = owned.get();
        }
        while (!stopping.load()) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (active.empty()) wake.wait(lock, [&] { return stopping.load() || !incoming.empty(); });
                fresh.swap(incoming);
                for (auto it = active.begin(); it != active.end();) {
                    if (cancelled.erase(it->first)) {
                        owned->cancel(it->first);
                        it = active.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            if (stopping.load()) break;
            for (auto& t : fresh) {
                if (!owned || !owned->start(t->id, t->request)) {
                    HttpResponse resp;
                    resp.error = owned ? "could not start the transfer" : "no network: " + noNetwork;
                    finish(t->id, std::move(resp));
                    continue;
                }
                const uint64_t id = t->id;
                active.emplace(id, std::move(t));
            }
            if (active.empty()) continue;
            ended.clear();
            owned->perform(kPollMs, ended);
            for (HttpTransport::Finished& f : ended) {
                auto it = active.find(f.id);
                if (it == active.end()) continue;
                HttpResponse resp = HttpDeliveries::decodeAnswer(it->second->request, std::move(f.response));
                active.erase(it);
                finish(f.id, std::move(resp));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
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
        impl_->stopping = true;
        impl_->wakeWorker();
    }
    if (impl_->worker.joinable()) impl_->worker.join();
}

uint64_t HttpClient::get(HttpRequest request) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    uint64_t id = 0;
    if (!impl_->deliveries.enlist(request, id)) return id;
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
    if (impl_->deliveries.drop(id) != HttpDeliveries::Dropped::Running) return;
    impl_->abandonLocked(id);
    impl_->wakeWorker();
}

void HttpClient::cancelAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->running.clear();
    impl_->deliveries.dropAll(impl_->running);
    for (uint64_t id : impl_->running) impl_->abandonLocked(id);
    impl_->wakeWorker();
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
