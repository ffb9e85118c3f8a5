// The network module: HTTP GET transfers with libcurl's multi interface, loaded by the HTTP worker with the
// first request so that the program starts without libcurl and its libraries.
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/net/worker/HttpTransport.h"
#include "engine/resources/module/ModuleExport.h"

namespace engine {

namespace {

// Together these end a transfer that averages under 1 byte per second for 10 seconds, well before
// a long total timeout would.
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 10;

// Runs many transfers on one curl multi handle. start() adds an easy handle, each perform() moves
// all of them on and collects those that ended, and cancel() takes one out early. These calls
// belong to a single thread; wakeUp() is the one meant for others, as curl_multi_wakeup allows.
class CurlTransport : public HttpTransport {
  public:
    explicit CurlTransport(const std::atomic<bool>* stopping) : stopping_(stopping) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }

    ~CurlTransport() override {
        // Each easy handle goes while its Transfer still lives, since it points at that Transfer's
        // buffers and header list; the multi handle goes last, once it is empty.
        for (auto& [easy, t] : active_) remove(easy);
        active_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    bool ok() const { return multi_ != nullptr; }

    bool start(uint64_t id, const HttpRequest& request) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBodyBytes = request.maxBodyBytes;
        t->stopping = stopping_;
        if (!configure(*t, request)) return false;
        CURL* easy = t->easy;
        curl_multi_add_handle(multi_, easy);
        // Only the unique_ptr moves into the map; the Transfer stays at its heap address, which
        // configure() has already given to libcurl.
        active_.emplace(easy, std::move(t));
        return true;
    }

    void cancel(uint64_t id) override {
        for (auto it = active_.begin(); it != active_.end(); ++it) {
            if (it->second->id != id) continue;
            remove(it->first);
            active_.erase(it);
            return;
        }
    }

    void perform(int waitMs, std::vector<Finished>& finished) override {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Copied out now because the message is no longer valid once remove() has taken the
            // handle away.
            const CURLcode code = msg->data.result;
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active_.erase(it);
            // Has to come before remove(), as resultOf() still asks the handle for its status. `t`
            // keeps the Transfer alive until the handle is gone.
            finished.push_back({t->id, resultOf(*t, code)});
            remove(easy);
        }
        // Waits up to waitMs for network activity or wakeUp(); what arrives is handled by the next
        // call. With no transfer left it returns at once.
        if (!active_.empty()) curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    }

    void wakeUp() override { curl_multi_wakeup(multi_); }

  private:
    struct Transfer {
        uint64_t id = 0;
        size_t maxBodyBytes = 0;
        CURL* easy = nullptr;
        std::string body;
        bool overLimit = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        const std::atomic<bool>* stopping = nullptr;
        curl_slist* headers = nullptr;  // a POST's content type; freed after its handle
        Transfer() = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
        ~Transfer() { curl_slist_free_all(headers); }
    };

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // With a limit of 16384 and 16000 bytes held, a chunk of 384 still fits and one of 385
        // aborts. The flag lets resultOf() name the cause, which libcurl would report as a write
        // error.
        if (t->body.size() + n > t->maxBodyBytes) {
            t->overLimit = true;
            return 0;  // anything but n aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // A non-zero result makes libcurl abort the transfer, so shutting down does not wait for a
        // timeout.
        return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
    }

    static bool configure(Transfer& t, const HttpRequest& r) {
        CURL* e = curl_easy_init();
        if (!e) return false;
        t.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
        // A negative count means unlimited redirects to libcurl, so it is clamped to 0. With
        // following off, a 302 ends the transfer and resultOf() reports it as a failure.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.maxRedirects)));
        // Zero would select libcurl's long default here and no time limit at all for the total, so
        // both are at least 1 ms.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, r.connectTimeoutMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, r.totalTimeoutMs));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
        // Refuses a body whose announced length is too large before it is downloaded; onWrite()
        // catches those that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        // Keeps libcurl from using signals for timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::onWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlTransport::onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        if (r.post) {
            // The size must be set before COPYPOSTFIELDS, which copies at once: without it libcurl
            // would measure the bytes as a C string and stop at the first zero.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.postBody.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.postBody.data());
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.postContentType).c_str());
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        }
        return true;
    }

    static HttpResponse resultOf(Transfer& t, CURLcode code) {
        HttpResponse resp;
        // Read first so that a failed answer carries its status too; it stays 0 when no response
        // came.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &resp.status);
        if (code != CURLE_OK) {
            resp.error = t.overLimit ? "body larger than the limit"
                                     : (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
        } else if (resp.status < 200 || resp.status > 299) {
            resp.error = "HTTP status " + std::to_string(resp.status);
        } else {
            resp.succeeded = true;
            resp.body = std::move(t.body);
        }
        return resp;
    }

    void remove(CURL* easy) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }

    const std::atomic<bool>* stopping_;
    CURLM* multi_ = nullptr;
    // Keyed by handle because that is what libcurl reports for an ended transfer; cancel() has to
    // search for its id.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
};

}  // namespace

}  // namespace engine

TORVEK_MODULE_EXPORT_INTERFACE

extern "C" engine::HttpTransport* torvek_network_open(const std::atomic<bool>* stopping) {
    auto transport = std::make_unique<engine::CurlTransport>(stopping);
    // Ownership passes to the caller. When no multi handle could be made, the half-built transport
    // is destroyed here and the caller gets null.
    return transport->ok() ? transport.release() : nullptr;
}
