/*
 * Takes HttpDeliveries by hand, with no network, through the life of a request: enlist stores the
 * callback, gives an id and says whether to fetch, post hands in an answer, and deliver calls back
 * with the answers in hand. A request can be dropped before or after its answer is posted, as long
 * as it has not been delivered. An address that is refused gets its failure queued by enlist
 * itself. The tests post made-up answers in place of finished fetches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/net/HttpDeliveries.h"

using engine::HttpDeliveries;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// What a client learns from the deliveries about each request: whether to fetch it, and on a drop whether
// a fetch is still running and must be stopped. The browser's client aborts its fetches from these answers.
class HttpDeliveriesTest : public ::testing::Test {
  protected:
    // Leaves the fetch decision in fetch and returns the id. Each delivery appends its body to
    // delivered, so a failure shows there as an empty string.
    uint64_t enlist(const std::string& url, bool& fetch) {
        HttpRequest request;
        request.url = url;
        request.onResponse = [this](const HttpResponse& r) { delivered.push_back(r.body); };
        uint64_t id = 0;
        fetch = deliveries.enlist(request, id);
        EXPECT_FALSE(request.onResponse) << "the callback stays with the deliveries";
        return id;
    }
    static HttpResponse answer(const std::string& body) {
        HttpResponse r;
        r.succeeded = true;
        r.body = body;
        return r;
    }

    HttpDeliveries deliveries;
    std::vector<std::string> delivered;
};

TEST_F(HttpDeliveriesTest, DropsTellWhatIsStillRunning) {
    bool fetch = false;
    const uint64_t answered = enlist("https://a.example/", fetch);
    EXPECT_TRUE(fetch);
    // The scheme is recognised without regard to case.
    const uint64_t running = enlist("HTTP://b.example/", fetch);
    EXPECT_TRUE(fetch);
    const uint64_t refused = enlist("file:///etc/passwd", fetch);
    EXPECT_FALSE(fetch) << "its failure is queued instead";
    // The refused request counts too, since its failure has yet to be delivered.
    EXPECT_EQ(deliveries.pendingCount(), 3u);

    deliveries.post(answered, answer("a"));
    EXPECT_EQ(deliveries.drop(answered), HttpDeliveries::Dropped::Answered);
    EXPECT_EQ(deliveries.drop(running), HttpDeliveries::Dropped::Running);
    EXPECT_EQ(deliveries.drop(running), HttpDeliveries::Dropped::Unknown);
    EXPECT_EQ(deliveries.drop(12345), HttpDeliveries::Dropped::Unknown);
    deliveries.post(running, answer("late"));  // a fetch that ended before it could be stopped
    deliveries.deliver();
    EXPECT_EQ(delivered, std::vector<std::string>{""}) << "only the refused address's failure";
    EXPECT_EQ(deliveries.drop(refused), HttpDeliveries::Dropped::Unknown) << "delivered already";
    EXPECT_EQ(deliveries.pendingCount(), 0u);
}

TEST_F(HttpDeliveriesTest, DroppingAllListsOnlyTheRequestsWithoutAnAnswer) {
    bool fetch = false;
    const uint64_t first = enlist("https://a.example/", fetch);
    const uint64_t second = enlist("https://b.example/", fetch);
    enlist("ftp://c.example/", fetch);
    deliveries.post(first, answer("a"));
    std::vector<uint64_t> running;
    // The answered request and the refused one already have an outcome, so there is no fetch to
    // stop; both are still discarded undelivered.
    deliveries.dropAll(running);
    EXPECT_EQ(running, std::vector<uint64_t>{second});
    deliveries.deliver();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(deliveries.pendingCount(), 0u);
}

TEST_F(HttpDeliveriesTest, OfflineRequestsWaitForInjectedAnswers) {
    deliveries.setOffline(true);
    bool fetch = true;
    const uint64_t id = enlist("https://a.example/", fetch);
    EXPECT_FALSE(fetch);
    deliveries.deliver();
    EXPECT_TRUE(delivered.empty()) << "nothing fails at once while offline";
    // The id stays valid although nothing was fetched, so an answer posted to it is delivered like
    // a fetched one.
    deliveries.post(id, answer("recorded"));
    deliveries.deliver();
    EXPECT_EQ(delivered, std::vector<std::string>{"recorded"});
}

}  // namespace
