// Retries, time-outs and the pauses the back end's statuses ask for: every
// request ends in one callback or is sent again, except the two pauses that
// stop the queue for good.
#include <gtest/gtest.h>

#include <string>

#include "tests/server/QueueFixture.h"

namespace queuetest {
namespace {

TEST_F(QueueTest, AResponseTimeOutFailsTheRequestAndItsLateAnswerIsDropped) {
    Start();
    m_transport->QueueReply(Reply::Hang());
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls, 0, 2.0f);
    // Keeping the shared pointer lets the test read the item's status after the request has
    // failed, whether or not the queue still lists it.
    const std::shared_ptr<QueueItem> item = Item(key);

    // The request leaves on a half-second pass and its 2 s count from there, so the failure is due
    // near 2.5 s: not yet at 2.4, but reached by 2.7.
    m_engine.StepSeconds(2.4f);
    EXPECT_EQ(calls.errors, 0);
    m_engine.StepSeconds(0.3f);
    ASSERT_EQ(calls.errors, 1);
    EXPECT_EQ(calls.errorTables[0], (JsonTable{{"code", -100}, {"status", "Max specified timeout reached"}}));
    EXPECT_EQ(item->status, QueueStatus::TIMEOUT);

    // The transport gives up at 30 s; that late lost connection is dropped.
    m_engine.StepSeconds(40.0f);
    EXPECT_EQ(calls.Total(), 1);
    // Still one send: a response time-out ends the request, unlike the transport's own cut, after
    // which it is sent again.
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(QueueTest, AnAnswerBeforeTheResponseTimeOutStopsIt) {
    Start();
    m_transport->QueueReply(Ok().After(0.5f));
    Calls calls;
    Queue(MakeRequest("bank"), calls, 0, 2.0f);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    // Runs well past the 2 s limit; a timer left running would add an error to the total.
    m_engine.StepSeconds(5.0f);
    EXPECT_EQ(calls.Total(), 1);
}

TEST_F(QueueTest, AStalledTransferIsCutByTheTransportAndSentAgain) {
    Start();
    m_transport->QueueReply(Reply::Hang());
    m_transport->QueueReply(Ok());
    Calls calls;
    Queue(MakeRequest("bank"), calls);

    // One second short of the transport's 30 s window, so neither a second send nor a callback may
    // have happened yet.
    m_engine.StepSeconds(29.0f);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(calls.Total(), 0);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(m_transport->GetSentRequests()[0].stall.lowSpeedWindowSeconds, 30);
}

TEST_F(QueueTest, ALostConnectionIsSentAgainOnLaterPassesWithoutBound) {
    Start();
    // Well above the two retries allowed to a send without any answer, which shows that lost
    // connections are not held to that bound.
    constexpr int LOST = 6;
    for (int i = 0; i < LOST; ++i) m_transport->QueueReply(Reply::LostConnection());
    m_transport->QueueReply(Ok());
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls);
    const std::shared_ptr<QueueItem> item = Item(key);

    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    EXPECT_EQ(Sent(), static_cast<size_t>(LOST + 1));
    EXPECT_EQ(item->numRetries, LOST);
    EXPECT_EQ(calls.errors, 0);
}

TEST_F(QueueTest, ASendWithoutAnyAnswerIsRetriedTwiceThenFails) {
    Start();
    // A responder answers each send alike, so the request can end only through the bound: the
    // first send and two retries make three.
    m_transport->SetResponder([](const platform::WebRequest&) { return Reply::NotAttempted(); });
    Calls calls;
    Queue(MakeRequest("bank"), calls);

    ASSERT_TRUE(Until([&] { return calls.errors == 1; }));
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(calls.errorTables[0], (JsonTable{{"code", -101}, {"status", "Max retries exceeded"}}));
    m_engine.StepSeconds(3.0f);
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(calls.Total(), 1);
}

TEST_F(QueueTest, ForcedRetriesCountTowardTheBoundOfASendWithoutAnswer) {
    Start();
    // Each 202 pauses the queue and then has the request sent again, which uses up both retries.
    // The third send gets no answer and fails at once instead of starting a new count.
    m_transport->QueueReply(Reply::Answer(202, ""));
    m_transport->QueueReply(Reply::Answer(202, ""));
    m_transport->QueueReply(Reply::NotAttempted());
    Calls calls;
    Queue(MakeRequest("bank"), calls);

    // Two pauses of 30 s have to pass, hence twice the usual number of frames.
    ASSERT_TRUE(Until([&] { return calls.errors == 1; }, 6000));
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(calls.errorTables[0].Find("code")->ToInt64(), -101);
}

struct PauseCase {
    const char* name;
    int status;
    bool resumes;
};

// Found by GoogleTest through the argument's namespace; failures then print the case's name
// instead of its bytes.
void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class PauseStatus : public QueueTest, public ::testing::WithParamInterface<PauseCase> {};

// The names become parts of test names, where GoogleTest accepts only letters, digits and
// underscores.
const PauseCase kPauseCases[] = {
    {"processing_resumes_after_30_s", 202, true},       {"maintenance_resumes_after_30_s", 503, true},
    {"soft_maintenance_resumes_after_30_s", 428, true}, {"locked_stops_the_queue", 423, false},
    {"version_error_stops_the_queue", 426, false},
};

TEST_P(PauseStatus, PausesTheQueueAndResumesOrStaysStopped) {
    const PauseCase& c = GetParam();
    Start();
    // The queued reply is used up by the first send; what follows a resumed queue gets Ok from the
    // responder.
    m_transport->QueueReply(Reply::Answer(c.status, ""));
    m_transport->SetResponder([](const platform::WebRequest&) { return Ok(); });
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls);
    const std::shared_ptr<QueueItem> item = Item(key);
    ASSERT_TRUE(Until([&] { return m_server->IsQueuePaused(); }));

    // Queued during the pause, this request shows that new ones wait too: the count of sends stays
    // at one.
    Calls later;
    Queue(MakeRequest("later"), later);
    m_engine.StepSeconds(29.0f);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(calls.Total(), 0);

    if (c.resumes) {
        ASSERT_TRUE(Until([&] { return calls.finished == 1 && later.finished == 1; }));
        EXPECT_FALSE(m_server->IsQueuePaused());
        // The paused request itself is sent again, and that counts as one retry.
        EXPECT_EQ(item->numRetries, 1);
    } else {
        // Together with the 29 s above this makes 60 s, twice the time after which the other
        // statuses resume.
        m_engine.StepSeconds(31.0f);
        EXPECT_TRUE(m_server->IsQueuePaused());
        EXPECT_EQ(Sent(), 1u);
        EXPECT_EQ(calls.Total() + later.Total(), 0);
        // Neither request is failed or dropped: the first keeps the status it was sent with and
        // both stay in the queue without a callback.
        EXPECT_EQ(item->status, QueueStatus::IN_PROGRESS);
        EXPECT_EQ(m_server->GetQueueItems().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, PauseStatus, ::testing::ValuesIn(kPauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, AnAnswerArrivingDuringAPauseIsDecodedLikeAnyOther) {
    Start();
    m_transport->QueueReply(Reply::Answer(202, ""));
    // Arrives 0.1 s after the first answer has paused the queue. It therefore brings no retry of
    // its own but ends as an error with code 202, while the first request still waits to be sent
    // again.
    m_transport->QueueReply(Reply::Answer(202, "").After(0.1f));
    Calls first;
    Calls second;
    Queue(MakeRequest("bank"), first);
    Queue(MakeRequest("wallet"), second);

    ASSERT_TRUE(Until([&] { return second.errors == 1; }));
    EXPECT_EQ(second.errorTables[0], (JsonTable{{"code", 202}, {"status", "OK"}}));
    EXPECT_EQ(first.Total(), 0);
}

TEST_F(QueueTest, WhilePausedRequestsAreStillAnsweredFromTheCache) {
    Start();
    m_transport->QueueReply(Ok());
    // The first reply puts "bank" into the cache; the second, a 423, stops the queue for good, so
    // the last request cannot be sent.
    m_transport->QueueReply(Reply::Answer(423, ""));
    Calls cachedFirst;
    Queue(MakeRequest("bank"), cachedFirst);
    ASSERT_TRUE(Until([&] { return cachedFirst.finished == 1; }));
    Calls locker;
    Queue(MakeRequest("wallet"), locker);
    ASSERT_TRUE(Until([&] { return m_server->IsQueuePaused(); }));

    Calls fresh;
    Queue(MakeRequest("bank"), fresh, 60'000);
    // No frame is stepped in between, so the cached answer is delivered within the call that
    // queues the request, and through the finished callback.
    EXPECT_EQ(fresh.finished, 1);
}

}  // namespace
}  // namespace queuetest
