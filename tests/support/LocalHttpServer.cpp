/*
 * Answers HTTP requests on the loopback interface with replies scripted by path. One thread
 * accepts connections and starts another for each, which reads a request up to its blank line,
 * counts it, copies the reply and sends it in the form that reply asks for. The mutex guards the
 * routes, the counters and the list of connection threads, and one condition variable wakes
 * callers waiting on either counter. Waits for input are cut into short polls, so the stop flag is
 * noticed even when a client stays silent.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace torvek::test {

namespace {

constexpr int kPollMs = 20;
constexpr size_t kMaxRequestBytes = 64 * 1024;

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// False once the client has gone.
bool sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; the default SIGPIPE would end the test process.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    // Set before the thread starts, because acceptLoop reads it; after a failure above it stays -1
    // and no thread runs.
    listener_ = fd;
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    // The acceptor goes first, so no connection can be added once the list is taken.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Joined outside the lock, since serve and awaitClose need the same mutex to finish.
        threads.swap(connections_);
    }
    for (std::thread& t : threads) t.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::route(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(reply);
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

// The count covers the server's whole life, so requests made before this call satisfy it too.
void LocalHttpServer::waitForRequests(const std::string& path, int count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
        auto it = counts_.find(path);
        return (it == counts_.end() ? 0 : it->second) >= count;
    });
}

void LocalHttpServer::waitForClientsGone(const std::string& path, int count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
        auto it = gone_.find(path);
        return (it == gone_.end() ? 0 : it->second) >= count;
    });
}

// Owns `fd` from here and closes it. Incoming bytes are dropped; a recv of 0 or an error counts as
// the client leaving, while a server stop closes without counting.
void LocalHttpServer::awaitClose(int fd, const std::string& path) {
    char buf[4096];
    while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++gone_[path];
            changed_.notify_all();
            break;
        }
    }
    ::close(fd);
}

void LocalHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalHttpServer::serve(int fd) {
    std::string request;
    char buf[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    std::string path;
    size_t sp1 = request.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "/a"; a query string stays part of
    // the path. With a space missing the path is empty.
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);

    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before anything is sent, so waitForRequests can return while the client still
        // waits for its answer.
        ++counts_[path];
        changed_.notify_all();
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            reply = it->second;
        } else {
            reply.status = 404;
            reply.body = "not found";
        }
    }
    if (reply.hang) {
        awaitClose(fd, path);
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    // The blank line that ends a header block is never sent, so the client keeps reading headers
    // until it leaves or the server stops.
    if (reply.headersForever) {
        const std::string filler(100, 'x');
        bool open = sendAll(fd, head);
        for (long n = 0; open && !stopping_; ++n)
            open = sendAll(fd, "X-Filler-" + std::to_string(n) + ": " + filler + "\r\n");
        ::close(fd);
        return;
    }
    head += "Connection: close\r\n";
    // Tested before `chunked`, so an announced length wins when both are set.
    if (reply.announcedLength >= 0) {
        head += "Content-Length: " + std::to_string(reply.announcedLength) + "\r\n\r\n";
        bool open = sendAll(fd, head + reply.body);
        const std::string zeros(64 * 1024, '\0');
        for (long long sent = static_cast<long long>(reply.body.size());
             open && !stopping_ && sent < reply.announcedLength; sent += static_cast<long long>(zeros.size()))
            open = sendAll(fd, zeros);
        ::close(fd);
        return;
    }
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        sendAll(fd, head);
        const size_t piece = 1024;
        for (size_t at = 0; at < reply.body.size() && !stopping_; at += piece) {
            std::string part = reply.body.substr(at, piece);
            char size[32];
            // Chunk sizes are hexadecimal: a 2500-byte body goes out as 400, 400 and 1c4 (1024,
            // 1024 and 452).
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            sendAll(fd, size + part + "\r\n");
        }
        // The zero-size chunk ends the body; an empty body consists of it alone.
        sendAll(fd, "0\r\n\r\n");
    } else {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        sendAll(fd, head + reply.body);
    }
    ::shutdown(fd, SHUT_WR);
    // Drain until the client closes, so it reads everything before the socket goes away.
    awaitClose(fd, path);
}

}  // namespace torvek::test
