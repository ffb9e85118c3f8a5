/*
 * Sends requests through an HttpClient to a local server with fixed routes and checks what comes
 * back to the callbacks. A request goes out with get, its transfer runs away from the test's
 * thread, and the answer waits until deliverResponses is called, which is where callbacks run.
 * Tests therefore either poll deliverResponses until an answer is in, or first wait on the
 * server's counts of requests and departed clients, so that a transfer is known to be under way
 * before it is cancelled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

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
        // A route holds a status, a body and extra headers. The first flag sends the body without
        // announcing its length, as /bigChunked needs, and the second leaves the request
        // unanswered, as /hang needs.
        server.route("/ok", {200, "hello", {}, false, false});
        server.route("/kept", {200, "kept", {}, false, false});
        server.route("/big", {200, std::string(4096, 'x'), {}, false, false});
        server.route("/bigChunked", {200, std::string(4096, 'y'), {}, true, false});
        server.route("/hang", {200, "", {}, false, true});
        server.route("/loop", {302, "", {{"Location", "/loop"}}, false, false});
        server.route("/toOk", {302, "", {{"Location", "/ok"}}, false, false});
        server.route("/toFile", {302, "", {{"Location", "file:///etc/hostname"}}, false, false});
        server.route("/error", {500, "boom", {}, false, false});
    }

    // The callback keeps a reference to out, so no delivery may run for this request after out is
    // gone. Both time limits start at an hour; a test about running out of time lowers them
    // itself.
    HttpRequest request(const std::string& url, std::optional<HttpResponse>& out) {
        HttpRequest r;
        r.url = url;
        r.connectTimeoutMs = kForeverMs;
        r.totalTimeoutMs = kForeverMs;
        r.onResponse = [&out](const HttpResponse& resp) { out = resp; };
        return r;
    }

    // Delivers on this (the game) thread until the answer is in, as frames would.
    void waitFor(HttpClient& client, std::optional<HttpResponse>& out) {
        // The loop has no limit of its own: if the answer never comes, only the test runner's time
        // limit ends the test.
        while (!out) {
            client.deliverResponses();
            if (!out) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Longer than the test runner lets a test run: a transfer that had to run out would fail the test.
    static constexpr long kForeverMs = 3600 * 1000;

    // Being a member, the server outlives the clients, which are locals of the test bodies, so a
    // client can still stop its transfers while the server is there.
    LocalHttpServer server;
};

TEST_F(HttpClientTest, OutcomesOfRequests) {
    struct Case {
        const char* path;
        size_t maxBody;
        bool succeeded;
        long status;
        const char* body;
    };
    // In the failing cases the status is the last one received: 200 when the cap on the body
    // stopped the transfer, 302 when a redirect was not followed.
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
        waitFor(client, out);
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
        // get only queues the failure, so even an address refused at once does not call back from
        // inside the call.
        client.get(request(url, out));
        EXPECT_FALSE(out) << "callbacks run only when the game thread delivers";
        client.deliverResponses();
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->succeeded);
        EXPECT_EQ(out->status, 0);
    }
}

TEST_F(HttpClientTest, SilentServerTimesOutWithoutBlockingTheGameThread) {
    HttpClient client;
    std::optional<HttpResponse> timedOut, held;
    HttpRequest quick = request(server.url("/hang"), timedOut);
    quick.totalTimeoutMs = 400;
    HttpRequest slow = request(server.url("/hang"), held);
    slow.totalTimeoutMs = kForeverMs;
    const auto start = Clock::now();
    client.get(std::move(quick));
    client.get(std::move(slow));
    // Without this wait the delivery below could run before the requests had reached the server,
    // and would show nothing about running transfers.
    server.waitForRequests("/hang", 2);
    // Both transfers wait on the server: a delivery hands nothing over and returns.
    client.deliverResponses();
    EXPECT_FALSE(held);
    waitFor(client, timedOut);
    EXPECT_FALSE(timedOut->succeeded);
    EXPECT_EQ(timedOut->status, 0);
    // The limit is 400 ms; the 50 ms of slack keep small differences between clocks from failing
    // the test.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(350)) << "given up well before its time";
    EXPECT_FALSE(held);
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    HttpClient client;
    std::optional<HttpResponse> cancelledOut, hungOut, keptOut;
    uint64_t a = client.get(request(server.url("/ok"), cancelledOut));
    uint64_t b = client.get(request(server.url("/hang"), hungOut));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Both reached the server, so the answer to the first is on its way and the second is running.
    server.waitForRequests("/ok", 1);
    server.waitForRequests("/hang", 1);
    client.cancel(a);
    client.cancel(b);
    client.cancel(12345);  // unknown: ignored
    // The server sees the connection close, which shows that cancel ends the running transfer and
    // does more than discard its callback.
    server.waitForClientsGone("/hang", 1);
    // Asked for after the first answer was sent, answered after it arrived.
    client.get(request(server.url("/kept"), keptOut));
    waitFor(client, keptOut);
    client.deliverResponses();
    EXPECT_FALSE(cancelledOut);
    EXPECT_FALSE(hungOut);
    EXPECT_EQ(client.pendingCount(), 0u);

    // cancelAll has to cover both states at once: late is still running, while refused already has
    // a failure queued for delivery.
    std::optional<HttpResponse> late, refused, after;
    client.get(request(server.url("/hang"), late));
    // The server's counts run on through the test: the /hang request cancelled above was the
    // first, so this one makes 2.
    server.waitForRequests("/hang", 2);
    client.get(request("file:///x", refused));
    client.cancelAll();
    server.waitForClientsGone("/hang", 2);
    client.get(request(server.url("/kept"), after));
    waitFor(client, after);
    EXPECT_FALSE(late);
    EXPECT_FALSE(refused);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, APictureAskedForArrivesDecoded) {
    engine::Image picture;
    picture.width = 3;
    picture.height = 2;
    for (uint8_t i = 0; i < 3 * 2 * 4; ++i) picture.rgba.push_back(static_cast<uint8_t>(i * 10));
    torvek::test::TempDir dir;
    ASSERT_TRUE(picture.savePng(dir.path("p.png")));
    server.route("/p.png", {200, torvek::test::TempDir::read(dir.path("p.png")), {}, false, false});
    struct Case {
        const char* path;
        size_t maxPixels;
        bool decoded;
    };
    // The picture has 3 x 2 = 6 pixels, so a limit of 6 just admits it and 5 refuses it.
    const Case cases[] = {
        {"/p.png", 6, true},
        {"/p.png", 5, false},  // more pixels than allowed
        {"/ok", 6, false},     // not a picture
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" at most ") + std::to_string(c.maxPixels));
        std::optional<HttpResponse> out;
        HttpRequest r = request(server.url(c.path), out);
        // Setting this limit also asks for decoding: the answer then carries an image in place of
        // the body, and data that does not decode counts as a failure even though the server
        // answered 200.
        r.decodeImageMaxPixels = c.maxPixels;
        client.get(std::move(r));
        waitFor(client, out);
        EXPECT_EQ(out->succeeded, c.decoded) << out->error;
        EXPECT_TRUE(out->body.empty()) << "the game thread gets pixels or nothing";
        if (c.decoded) {
            EXPECT_EQ(out->image.width, 3);
            EXPECT_EQ(out->image.height, 2);
            EXPECT_EQ(out->image.rgba, picture.rgba);
        }
    }
}

TEST_F(HttpClientTest, CallbackMayCancelAnotherAnswerOfTheSameBatch) {
    HttpClient client;
    std::optional<HttpResponse> second;
    uint64_t secondId = 0;
    std::optional<HttpResponse> first;
    HttpRequest r1;
    r1.url = "file:///a";
    // secondId is captured by reference because the second request does not exist yet; it is set
    // before deliverResponses can run this callback.
    r1.onResponse = [&](const HttpResponse& resp) {
        first = resp;
        client.cancel(secondId);
    };
    client.get(std::move(r1));
    secondId = client.get(request("file:///b", second));
    // Both failures are queued by now, so one call would hand over the two of them. The cancel
    // made by the first callback has to take effect within that same call.
    client.deliverResponses();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST_F(HttpClientTest, DestructorAbortsTransfers) {
    std::optional<HttpResponse> out;
    auto client = std::make_unique<HttpClient>();
    HttpRequest r = request(server.url("/hang"), out);
    r.totalTimeoutMs = kForeverMs;
    client->get(std::move(r));
    server.waitForRequests("/hang", 1);
    // Returns only once the worker has stopped, which a transfer left to run out would hold up.
    client.reset();
    server.waitForClientsGone("/hang", 1);
    EXPECT_FALSE(out);
}

}  // namespace
