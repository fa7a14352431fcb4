// The request queue: keys, joining, the cache in front of the queue, the
// ticker's send pass, refusals, cancellation and emptying.
#include <gtest/gtest.h>

#include <string>

#include "tests/server/QueueFixture.h"

namespace queuetest {
namespace {

// Nested deeper than the codec writes.
JsonTable TooDeep() {
    // Counting the innermost table, the wraps below and the outer "deep" member, the result nests
    // MAX_NESTING_DEPTH + 6 levels, so it is past the limit with room to spare.
    JsonValue value = JsonTable{};
    for (int depth = 0; depth < JSON::MAX_NESTING_DEPTH + 4; ++depth) value = JsonTable{{"k", value}};
    return JsonTable{{"deep", value}};
}

TEST_F(QueueTest, TheKeyIsTheHmacOfTheArgumentsKeyedWithTheAddress) {
    Start();
    Calls calls;
    const std::string key = Queue(MakeRequest("levels", JsonTable{{"level", 3}, {"name", "a b"}}), calls);

    // The signed text is the encoded arguments exactly as written here: members in the order
    // given, a comma and a space between them, and no space after a colon. A change to the codec's
    // spacing would change every key.
    EXPECT_EQ(key, ExpectedHmac(std::string(BASE) + "levels", R"({"level":3, "name":"a b"})"));
    const std::string other = Queue(MakeRequest("levels", JsonTable{{"level", 4}}), calls);
    EXPECT_NE(other, key);
    auto sameArgsOtherAddress = MakeRequest("levels", JsonTable{{"level", 3}, {"name", "a b"}});
    // The arguments equal those of the first request, so only the address can make this key
    // differ.
    sameArgsOtherAddress->uriObject = "7";
    EXPECT_NE(Queue(sameArgsOtherAddress, calls), key);
}

TEST_F(QueueTest, IdenticalRequestsJoinOneSendAndEveryCallerHearsInOrder) {
    Start();
    // One reply is enough, because the second request must not cause a send of its own.
    m_transport->QueueReply(Ok());
    std::vector<std::string> order;
    auto finished = [&order](std::string who) {
        return [&order, who](std::shared_ptr<ResponseObjectHandler>) { order.push_back(who); };
    };
    const std::string first = m_server->QueueRequest(MakeRequest("bank", JsonTable{{"a", 1}}), "shop", nullptr,
                                                     finished("creator"), nullptr, 0, -1.0f);
    const std::string second = m_server->QueueRequest(MakeRequest("bank", JsonTable{{"a", 1}}), "hud", nullptr,
                                                      finished("joiner"), nullptr, 0, -1.0f);
    // The item is looked up by the first key below, so the test stops here if the two requests did
    // not share one.
    ASSERT_EQ(first, second);
    // Holding the item keeps its status readable even after the queue has let go of it.
    const std::shared_ptr<QueueItem> item = Item(first);
    ASSERT_EQ(item->callbacks.size(), 2u);
    EXPECT_EQ(item->callbacks[0].group, "shop");
    EXPECT_EQ(item->callbacks[1].group, "hud");

    ASSERT_TRUE(Until([&] { return order.size() == 2; }));
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"creator", "joiner"}));
    EXPECT_EQ(item->status, QueueStatus::FINISHED);
}

TEST_F(QueueTest, ARequestQueuedAgainAfterItFinishedReplacesTheFinalItemAndIsSentAgain) {
    Start();
    // A responder answers any number of sends. This test needs two, one for the first request and
    // one for the request queued from its callback.
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    std::string key;
    Calls again;
    int firstDone = 0;
    // Queued again from inside the first answer's callback: the final item
    // is certainly still in the queue then.
    auto requeue = [&](std::shared_ptr<ResponseObjectHandler>) {
        ++firstDone;
        // The callback reads `key` by reference. That works because the answer arrives during the
        // stepping below, after QueueRequest has returned and the key has been assigned.
        const std::shared_ptr<QueueItem> finished = Item(key);
        Queue(MakeRequest("bank"), again);
        EXPECT_NE(Item(key), finished);
        EXPECT_EQ(Item(key)->status, QueueStatus::NEW_REQUEST);
        // The new item took the place of the finished one under the same key. Had it been added
        // beside it, there would be two.
        EXPECT_EQ(m_server->GetQueueItems().size(), 1u);
    };
    key = m_server->QueueRequest(MakeRequest("bank"), "g", nullptr, requeue, nullptr, 0, -1.0f);

    ASSERT_TRUE(Until([&] { return again.finished == 1; }));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(Sent(), 2u);
}

TEST_F(QueueTest, ArgumentsThatCannotBeEncodedGetKeysOfTheirOwnAndEachFails) {
    Start();
    Calls first;
    Calls second;
    const std::string a = Queue(MakeRequest("bank", TooDeep()), first);
    const std::string b = Queue(MakeRequest("bank", TooDeep()), second);

    EXPECT_FALSE(a.empty());
    // The arguments are the same both times, yet the requests must not join: without an encoding
    // there is nothing to show that they are equal.
    EXPECT_NE(a, b);
    EXPECT_EQ(Item(a)->callbacks.size(), 1u);
    // Such a request cannot be signed either: it fails after the bounded retries.
    ASSERT_TRUE(Until([&] { return first.errors == 1 && second.errors == 1; }));
    EXPECT_EQ(first.errorTables[0], (JsonTable{{"code", -101}, {"status", "Max retries exceeded"}}));
    // The retries are used up before the transport is reached, so the failure costs no send.
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(QueueTest, AFreshCachedAnswerIsServedAtOnceAndAStaleOneIsHandedOverAndSentAgain) {
    Start();
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    Calls first;
    Queue(MakeRequest("bank"), first);
    ASSERT_TRUE(Until([&] { return first.finished == 1; }));

    Calls fresh;
    // With 60'000 the stored answer is young enough. No step follows before the check, so the
    // finished callback must have run inside the call itself.
    Queue(MakeRequest("bank"), fresh, 60'000);
    EXPECT_EQ(fresh.finished, 1);
    EXPECT_EQ(fresh.lastAnswer, first.lastAnswer);

    Calls stale;
    // With 0 the stored answer counts as stale. It goes to the cached-data callback during the
    // call, while the finished callback waits for the new send.
    const std::string key = Queue(MakeRequest("bank"), stale, 0);
    EXPECT_EQ(stale.cached, 1);
    EXPECT_EQ(stale.finished, 0);
    ASSERT_NE(Item(key), nullptr);
    EXPECT_EQ(Item(key)->status, QueueStatus::NEW_REQUEST);
    ASSERT_TRUE(Until([&] { return stale.finished == 1; }));
    // One send came from the first request and one from the stale one; the fresh request added
    // none.
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(stale.order, (std::vector<std::string>{"cache", "finished"}));
}

TEST_F(QueueTest, AThrowingCachedDataCallbackDoesNotStopTheRequest) {
    Start();
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    Calls first;
    Queue(MakeRequest("bank"), first);
    ASSERT_TRUE(Until([&] { return first.finished == 1; }));

    Calls later;
    // The age of 0 matters: a fresh answer would go straight to the finished callback and the
    // throwing one would not be reached.
    m_server->QueueRequest(
        MakeRequest("bank"), "g", later.Error(), later.Finished(),
        [](auto) { throw std::runtime_error("cache callback"); }, 0, -1.0f);
    ASSERT_TRUE(Until([&] { return later.finished == 1; }));
}

TEST_F(QueueTest, WithoutAPlayerOnlyTheForcedRequestIsQueued) {
    Start(false);
    Calls refused;
    const std::string key = Queue(MakeRequest("bank"), refused);
    // A refused request still returns its key, so a caller cannot tell from the key alone that
    // something was queued.
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(Item(key), nullptr);

    m_transport->QueueReply(Ok());
    auto create = MakeRequest("users", {}, "POST");
    create->forceDoRequest = true;
    Calls created;
    Queue(create, created);
    ASSERT_TRUE(Until([&] { return created.finished == 1; }));
    EXPECT_EQ(Sent(), 1u);
    // The refusal is silent: neither the error callback nor the finished one hears of it, even
    // after another request has gone through.
    EXPECT_EQ(refused.Total(), 0);
}

TEST_F(QueueTest, NothingIsSentWhileOfflineAndEverythingWaitsForTheNetwork) {
    Start();
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    m_transport->QueueReply(Ok());
    Calls calls;
    Queue(MakeRequest("bank"), calls);
    // Five seconds cover about ten passes, enough to show that waiting offline neither sends nor
    // uses up retries.
    m_engine.StepSeconds(5.0f);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_FALSE(m_server->HasInternet());

    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    EXPECT_EQ(calls.errors, 0);
}

TEST_F(QueueTest, TheFirstPassComesHalfASecondAfterStartAndOthersEveryHalfSecond) {
    Start();
    // A lost connection leaves the item to be sent again, so each pass shows up as one more send.
    m_transport->SetResponder([](const platform::WebRequest&) { return Reply::LostConnection(); });
    Calls calls;
    Queue(MakeRequest("bank"), calls);

    // The checks fall at 0.45, 0.55 and 1.05 seconds, just before the first pass and just after
    // the first and second.
    m_engine.StepSeconds(0.45f);
    EXPECT_EQ(Sent(), 0u);
    m_engine.StepSeconds(0.1f);
    EXPECT_EQ(Sent(), 1u);
    m_engine.StepSeconds(0.5f);
    EXPECT_EQ(Sent(), 2u);
}

TEST_F(QueueTest, TheQueueEmptiesOnlyOnAPassThatSendsNothingWhileNothingIsInProgress) {
    Start();
    m_transport->QueueReply(Ok());
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    // This reply never completes, which holds the second request in progress while the finished
    // one is still queued.
    m_transport->QueueReply(Reply::Hang());
    Calls inFlight;
    const std::string hanging = Queue(MakeRequest("other"), inFlight);
    Pass();
    // The other request is in progress, so the finished item stays.
    EXPECT_NE(Item(key), nullptr);
    EXPECT_EQ(Item(hanging)->status, QueueStatus::IN_PROGRESS);

    // Sends after the hung one are answered normally, so the second request can finish.
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    ASSERT_TRUE(Until([&] { return inFlight.finished == 1; }));
    // This pass finds nothing to send and nothing in progress, so both finished items go at once.
    Pass();
    EXPECT_EQ(Item(key), nullptr);
    EXPECT_TRUE(m_server->GetQueueItems().empty());
}

TEST_F(QueueTest, ACancelledItemIsNeverSentAndItsLateAnswerIsDropped) {
    Start();
    m_transport->QueueReply(Ok().After(1.0f));
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls);
    ASSERT_TRUE(Until([&] { return Sent() == 1; }));
    const std::shared_ptr<QueueItem> item = Item(key);
    // The send is already out when the status changes, so both the late answer and any further
    // send are put to the test.
    item->status = QueueStatus::CANCELED;

    // Three seconds take in the answer, due one second after the send, and several passes that
    // could have sent the item again.
    m_engine.StepSeconds(3.0f);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(calls.Total(), 0);
    EXPECT_EQ(item->status, QueueStatus::CANCELED);
}

TEST_F(QueueTest, AThrowingErrorCallbackEndsThatDeliveryButNotTheQueue) {
    Start();
    // The transport reports 200, but the answer's own code is 404, and that is what turns it into
    // an error.
    m_transport->QueueReply(Reply::Answer(200, Answer(404, std::nullopt, "missing")));
    m_transport->QueueReply(Ok());
    const std::string key = m_server->QueueRequest(
        MakeRequest("bank"), "g", [](const JsonTable&) { throw std::runtime_error("error callback"); }, nullptr,
        nullptr, 0, -1.0f);
    Calls joined;
    // The arguments match, so this caller joins the item above and stands behind the throwing
    // callback.
    Queue(MakeRequest("bank"), joined);
    const std::shared_ptr<QueueItem> item = Item(key);
    ASSERT_TRUE(Until([&] { return item->status == QueueStatus::ERROR; }));
    m_engine.Step();
    // The creator's error action threw first, so the joined caller heard nothing.
    EXPECT_EQ(joined.errors, 0);

    // A new request must still be sent and finish, which shows that the exception did not stop the
    // ticker.
    Calls later;
    Queue(MakeRequest("other"), later);
    ASSERT_TRUE(Until([&] { return later.finished == 1; }));
}

}  // namespace
}  // namespace queuetest
