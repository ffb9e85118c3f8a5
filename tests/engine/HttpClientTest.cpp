/*
 * Drives the HTTP client against a local server and checks what its callbacks receive. A request
 * starts with get, must not hold up the calling thread, and reaches onResponse only when the test
 * calls deliverResponses, as a game would once a frame. The callbacks write into optionals owned
 * by the test, so an empty optional means that nothing was delivered. The tests cover outcomes,
 * refused schemes, timeouts, cancelling and destruction in mid-transfer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/HttpClient.h"
#include "support/LocalHttpServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using torvek::test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        server.route("/ok", {200, "hello", {}, false, false});
        server.route("/big", {200, std::string(4096, 'x'), {}, false, false});
        // Only this route sets the first flag, which sends the body without announcing its length;
        // only /hang sets the second, which keeps the server silent.
        server.route("/bigChunked", {200, std::string(4096, 'y'), {}, true, false});
        server.route("/hang", {200, "", {}, false, true});
        server.route("/loop", {302, "", {{"Location", "/loop"}}, false, false});
        server.route("/toOk", {302, "", {{"Location", "/ok"}}, false, false});
        server.route("/toFile", {302, "", {{"Location", "file:///etc/hostname"}}, false, false});
        server.route("/error", {500, "boom", {}, false, false});
    }

    // The callback copies the answer into out through a reference, so out has to live until the
    // answer is delivered or the request is cancelled.
    HttpRequest request(const std::string& url, std::optional<HttpResponse>& out) {
        HttpRequest r;
        r.url = url;
        r.connectTimeoutMs = 2000;
        r.totalTimeoutMs = 5000;
        r.onResponse = [&out](const HttpResponse& resp) { out = resp; };
        return r;
    }

    // Delivers on this (the game) thread until the answer is in, as frames would.
    bool waitFor(HttpClient& client, std::optional<HttpResponse>& out, double seconds = 10) {
        // The default of 10 seconds exceeds the 5 second total timeout set by request, so a
        // stalled transfer shows up as a failed answer rather than as an expired wait.
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!out && Clock::now() < end) {
            client.deliverResponses();
            if (!out) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return out.has_value();
    }

    LocalHttpServer server;
};

TEST_F(HttpClientTest, OutcomesOfRequests) {
    struct Case {
        const char* path;
        size_t maxBody;
        bool succeeded;
        long status;
        // Null skips the comparison, as for the 4096-byte answer, where only success and status
        // count.
        const char* body;
    };
    const Case cases[] = {
        {"/ok", 1024, true, 200, "hello"},
        {"/toOk", 1024, true, 200, "hello"},  // a redirect is followed
        {"/missing", 1024, false, 404, ""},   // 404 fails, and its body is not handed over
        {"/error", 1024, false, 500, ""},
        {"/big", 1024, false, 200, ""},         // announced length over the cap
        {"/bigChunked", 1024, false, 200, ""},  // no length announced; stopped while receiving
        {"/big", 4096, true, 200, nullptr},     // exactly at the cap is fine
        {"/loop", 1024, false, 302, ""},        // redirect loop
        {"/toFile", 1024, false, 302, ""},      // redirects only to http and https
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" cap ") + std::to_string(c.maxBody));
        std::optional<HttpResponse> out;
        HttpRequest r = request(server.url(c.path), out);
        r.maxBodyBytes = c.maxBody;
        client.get(std::move(r));
        ASSERT_TRUE(waitFor(client, out));
        EXPECT_EQ(out->succeeded, c.succeeded) << out->error;
        EXPECT_EQ(out->status, c.status);
        if (c.body) {
            EXPECT_EQ(out->body, c.body);
        }
        if (!c.succeeded) {
            EXPECT_FALSE(out->error.empty());
        }
    }
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_LE(server.requestCount("/loop"), 4);  // the first request and at most three redirects
}

TEST_F(HttpClientTest, OtherSchemesFailWithoutTouchingTheNetwork) {
    HttpClient client;
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "http://", "HTTPX://a"}) {
        SCOPED_TRACE(url);
        std::optional<HttpResponse> out;
        client.get(request(url, out));
        EXPECT_FALSE(out) << "callbacks run only when the game thread delivers";
        // One delivery without any wait has to be enough, so the refusal must already be queued
        // when get returns.
        client.deliverResponses();
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->succeeded);
        EXPECT_EQ(out->status, 0);
    }
}

TEST_F(HttpClientTest, SilentServerTimesOutWithoutBlockingTheGameThread) {
    HttpClient client;
    std::optional<HttpResponse> out;
    HttpRequest r = request(server.url("/hang"), out);
    r.totalTimeoutMs = 400;
    auto start = Clock::now();
    client.get(std::move(r));
    auto slowest = Clock::duration::zero();
    while (!out && Clock::now() - start < std::chrono::seconds(10)) {
        auto before = Clock::now();
        client.deliverResponses();
        // Keeps the longest single delivery, because the total wait cannot tell one blocked frame
        // from many short ones.
        slowest = std::max(slowest, Clock::now() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto waited = Clock::now() - start;
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->succeeded);
    // Leaves 50 ms of slack below the 400 ms timeout; a much earlier end would mean that the
    // request failed for some reason other than the silence.
    EXPECT_GE(waited, std::chrono::milliseconds(350));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_LT(slowest, std::chrono::milliseconds(150)) << "a frame waited on the network";
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    HttpClient client;
    std::optional<HttpResponse> cancelledOut, hungOut, keptOut;
    uint64_t a = client.get(request(server.url("/ok"), cancelledOut));
    uint64_t b = client.get(request(server.url("/hang"), hungOut));
    client.get(request(server.url("/ok"), keptOut));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    client.cancel(a);
    client.cancel(b);
    client.cancel(12345);  // unknown: ignored
    ASSERT_TRUE(waitFor(client, keptOut));
    // The kept answer may arrive before the cancelled /ok one, so a further wait and delivery give
    // a late callback the chance to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.deliverResponses();
    EXPECT_FALSE(cancelledOut);
    EXPECT_FALSE(hungOut);
    EXPECT_EQ(client.pendingCount(), 0u);

    std::optional<HttpResponse> late;
    client.get(request(server.url("/ok"), late));
    // Refused without a transfer, this request has its answer queued before cancelAll runs, so
    // cancelAll must drop finished answers as well as running transfers.
    client.get(request("file:///x", late));
    client.cancelAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.deliverResponses();
    EXPECT_FALSE(late);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, CallbackMayCancelAnotherAnswerOfTheSameBatch) {
    HttpClient client;
    std::optional<HttpResponse> second;
    uint64_t secondId = 0;
    std::optional<HttpResponse> first;
    HttpRequest r1;
    // Neither URL needs a transfer, so both answers wait for the same delivery. The callback reads
    // secondId by reference, which works because it runs in deliverResponses, after the second get
    // has assigned the id.
    r1.url = "file:///a";
    r1.onResponse = [&](const HttpResponse& resp) {
        first = resp;
        client.cancel(secondId);
    };
    client.get(std::move(r1));
    secondId = client.get(request("file:///b", second));
    client.deliverResponses();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST_F(HttpClientTest, DestructorAbortsTransfersPromptly) {
    std::optional<HttpResponse> out;
    auto client = std::make_unique<HttpClient>();
    HttpRequest r = request(server.url("/hang"), out);
    // With a timeout of a minute, an end within one second has to come from the destructor
    // aborting the transfer, not from the timeout.
    r.totalTimeoutMs = 60000;
    client->get(std::move(r));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the transfer start
    auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(out);
}

}  // namespace
