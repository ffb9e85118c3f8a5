#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace torvek::test {

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of network code. Each path has a
// scripted reply; an unknown path gets 404. It serves until destroyed, which closes every connection
// (including ones it was told to leave hanging) and joins its threads.
class LocalHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool chunked = false;         // send the body chunked, without a length
        bool hang = false;            // accept the request and never answer
        bool headersForever = false;  // after the status line, header lines without end
        // A Content-Length to announce instead of the body's size; after the body, zeros follow until that
        // many bytes went out or the client leaves.
        long long announcedLength = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when no port could be opened.
    bool isListening() const { return listener_ >= 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;
    void route(const std::string& path, Reply reply);
    // Requests received for a path so far.
    int requestCount(const std::string& path) const;
    // Waits until `count` requests for the path have been received.
    void waitForRequests(const std::string& path, int count) const;
    // Waits until the client has closed `count` connections that asked for the path (for a hanging reply:
    // the client gave the transfer up).
    void waitForClientsGone(const std::string& path, int count) const;

  private:
    void acceptLoop();
    void serve(int fd);
    // Reads until the client closes or the server stops; counts the close.
    void awaitClose(int fd, const std::string& path);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, int> gone_;
    std::vector<std::thread> connections_;
};

}  // namespace torvek::test
