#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine {

// The transfers behind the desktop's HttpClient, in the network module (libcurl and its libraries), which
// the HTTP worker loads with its first request. Used by the worker thread only, but for wakeUp().
class HttpTransport {
  public:
    struct Finished {
        uint64_t id;
        // Succeeded with the body, or failed with the status and why; a picture is not decoded yet.
        HttpResponse response;
    };

    virtual ~HttpTransport() = default;
    // Starts fetching; false when the transfer cannot be started.
    virtual bool start(uint64_t id, const HttpRequest& request) = 0;
    // Drops a transfer that is still running.
    virtual void cancel(uint64_t id) = 0;
    // Moves the running transfers on, waiting up to waitMs for the network; adds those that ended.
    virtual void perform(int waitMs, std::vector<Finished>& finished) = 0;
    // Any thread: ends perform's wait early.
    virtual void wakeUp() = 0;
};

constexpr const char* kNetworkModuleFile = "libtorvek-network.so";
constexpr const char* kNetworkModuleEntry = "torvek_network_open";
// Makes the transport; `stopping` turning true aborts every running transfer.
using NetworkModuleOpen = HttpTransport* (*)(const std::atomic<bool>* stopping);

}  // namespace engine
