// Answer processing: every shape of answer ends its request in exactly one
// finished or error callback, decoded off the main thread and delivered on
// it.
#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/cache/ServerCache.h"
#include "tests/server/QueueFixture.h"

namespace queuetest {
namespace {

// One answer from the transport and the end its request must come to. The HTTP status and the code
// inside the body are separate on purpose, as they may disagree.
struct AnswerCase {
    const char* name;
    int httpStatus;
    std::string body;
    // None: the answer succeeds.
    std::optional<JsonTable> error;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

JsonTable Error(int code, std::optional<std::string> status) {
    JsonTable error{{"code", code}};
    // Without a status the key is left out and not set to null; the tables are compared whole, so
    // the difference counts.
    if (status) error.Set("status", *status);
    return error;
}

JsonTable BackEndError(int code, std::optional<std::string> status, std::optional<JsonTable> resources) {
    JsonTable error = Error(code, std::move(status));
    // Here the key is always present and holds null when the answer had no resources. That tells a
    // back end's error from the plain one above.
    error.Set("resources", resources ? JsonValue(*resources) : JsonValue());
    return error;
}

const JsonTable kEmptyResources{{"hits", JsonTable{}}, {"order", JsonList{}}};

// The HTTP status and its text serve as the error where the body has neither usable form: an empty
// 404 gives code 404, an unreadable 200 gives code 200 with "OK". Where the body has an inner
// answer its own code decides, so code 200 succeeds even under HTTP 500.
std::vector<AnswerCase> Cases() {
    // A code that is missing, not an integer or too large for an int becomes -1: 1 << 40 is not
    // cut down to its low 32 bits, which would be 0. A success code without resources still ends
    // as an error, with that same code.
    return {
        {"empty_body", 200, "", Error(200, "OK")},
        {"not_json", 200, "<html>busy</html>", Error(200, "OK")},
        {"json_list", 200, "[1,2,3]", Error(200, "OK")},
        {"json_text", 200, "\"text\"", Error(200, "OK")},
        {"truncated", 200, R"({"response": "{\"status\": {\"code\": 2)", Error(200, "OK")},
        {"http_error_without_body", 404, "", Error(404, "HTTP/1.1 404")},
        {"failure_form", 401, R"({"message": "bad signature", "status": 401})", Error(401, "bad signature")},
        {"failure_form_without_number", 200, R"({"message": "x", "status": "high"})", Error(-1, "x")},
        {"response_not_text", 200, R"({"response": {"status": 1}})", Error(200, "OK")},
        {"response_not_json", 200, R"({"response": "no json"})", Error(200, "OK")},
        {"response_json_list", 200, Json(JsonTable{{"response", "[1]"}}), Error(200, "OK")},
        {"neither_form", 200, R"({"other": 1})", Error(200, "OK")},
        {"success_200", 200, Answer(200), std::nullopt},
        {"success_201", 200, Answer(201), std::nullopt},
        {"success_203", 200, Answer(203), std::nullopt},
        {"success_205", 200, Answer(205), std::nullopt},
        {"success_under_an_http_error", 500, Answer(200), std::nullopt},
        {"success_without_resources", 200, Answer(200, std::nullopt, "done"), Error(200, "done")},
        {"back_end_error", 200, Answer(409, kEmptyResources, "conflict"),
         BackEndError(409, "conflict", kEmptyResources)},
        {"back_end_error_without_resources", 200, Answer(403, std::nullopt, "no"),
         BackEndError(403, "no", std::nullopt)},
        {"code_zero_fails_instead_of_hanging", 200, Answer(0, std::nullopt, "nothing"),
         BackEndError(0, "nothing", std::nullopt)},
        {"status_without_code", 200, Envelope(JsonTable{{"status", JsonTable{{"message", "x"}}}}),
         BackEndError(-1, "x", std::nullopt)},
        {"code_not_an_integer", 200, Envelope(JsonTable{{"status", JsonTable{{"code", "200"}}}}),
         BackEndError(-1, std::nullopt, std::nullopt)},
        {"code_too_large", 200, Envelope(JsonTable{{"status", JsonTable{{"code", int64_t{1} << 40}}}}),
         BackEndError(-1, std::nullopt, std::nullopt)},
        {"no_status", 200, Envelope(JsonTable{{"resources", kEmptyResources}}),
         BackEndError(-1, std::nullopt, kEmptyResources)},
    };
}

class AnswerShape : public QueueTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerShape, EndsTheRequestInOneCallback) {
    const AnswerCase& c = GetParam();
    Start();
    // The reply is lined up before the request, so it is there when the request goes out.
    m_transport->QueueReply(Reply::Answer(c.httpStatus, c.body));
    Calls calls;
    const std::string key = Queue(MakeRequest("bank"), calls);
    // Holding the item keeps its status readable after the queue has finished with it.
    const std::shared_ptr<QueueItem> item = Item(key);

    ASSERT_TRUE(Until([&] { return calls.Total() > 0; }));
    // Another second is run after the first callback, to catch a second one or a repeated request.
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(calls.Total(), 1);
    // One sending even for the failing answers: none of these shapes makes the queue try again.
    EXPECT_EQ(Sent(), 1u);
    if (c.error) {
        ASSERT_EQ(calls.errors, 1);
        // Whole tables are compared, so an extra key fails the test as much as a missing one.
        EXPECT_EQ(calls.errorTables[0], *c.error);
        EXPECT_EQ(item->status, QueueStatus::ERROR);
    } else {
        EXPECT_EQ(calls.finished, 1);
        EXPECT_EQ(item->status, QueueStatus::FINISHED);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerShape, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, ASuccessfulAnswerEntersTheCacheBeforeTheCallbacksRun) {
    Start();
    m_transport->QueueReply(Ok(OneThing("thing-9", 77)));
    bool cachedWhenCalled = false;
    auto finished = [&](std::shared_ptr<ResponseObjectHandler> answer) {
        // The lookup has to happen inside the callback. Made after the wait, it would also pass if
        // the cache were filled later than the callback.
        cachedWhenCalled = m_server->GetServerCache()->GetObject("thing-9") != nullptr;
        // ASSERT returns from the function it stands in, which works here because the lambda
        // returns nothing.
        ASSERT_NE(answer->GetHit("thing-9"), nullptr);
        EXPECT_EQ(answer->GetHit("thing-9")->updatedOn, 77);
    };
    m_server->QueueRequest(MakeRequest("bank"), "g", nullptr, finished, nullptr, 0, -1.0f);
    // The flag is the condition of the wait, so an object that comes into the cache too late ends
    // in a failed wait.
    ASSERT_TRUE(Until([&] { return cachedWhenCalled; }));
}

// A key given twice is beyond the text reader; the decoded table keeps its
// last value.
TEST_F(QueueTest, AnAnswerTheTextReaderLeavesIsReadThroughTables) {
    Start();
    // updated_on is given as 1 and then as 77. The rest is an ordinary answer, so the repeated key
    // alone sends it down the other path.
    const std::string inner = std::string(R"({\"status\": {\"code\": 200}, \"resources\": {\"hits\": )") +
                              R"({\"thing-9\": {\"object_type\": \")" + THING_TYPE +
                              R"(\", \"updated_on\": 1, \"updated_on\": 77}}, \"order\": [\"thing-9\"]}})";
    m_transport->QueueReply(Reply::Answer(200, R"({"response": ")" + inner + R"("})"));
    std::shared_ptr<ResponseObjectHandler> received;
    m_server->QueueRequest(
        MakeRequest("bank"), "g", nullptr, [&](std::shared_ptr<ResponseObjectHandler> answer) { received = answer; },
        nullptr, 0, -1.0f);
    ASSERT_TRUE(Until([&] { return received != nullptr; }));
    ASSERT_NE(received->GetHit("thing-9"), nullptr);
    EXPECT_EQ(received->GetHit("thing-9")->updatedOn, 77);
    // Cache and response must hold the same object here too, not two objects with equal content.
    EXPECT_EQ(m_server->GetServerCache()->GetObject("thing-9")->objectData, received->GetHit("thing-9"));
}

TEST_F(QueueTest, AThrowingFinishedCallbackDoesNotKeepTheNextCallerWaiting) {
    Start();
    m_transport->QueueReply(Ok());
    // One reply is lined up for two callers of the same request. The exception must stay with the
    // first, or the second would wait for good.
    m_server->QueueRequest(
        MakeRequest("bank"), "g", nullptr, [](auto) { throw std::runtime_error("finished callback"); }, nullptr, 0,
        -1.0f);
    Calls joined;
    Queue(MakeRequest("bank"), joined);
    ASSERT_TRUE(Until([&] { return joined.finished == 1; }));
}

TEST_F(QueueTest, DecodingRunsOffTheMainThreadAndEveryCallbackOnIt) {
    Start();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::thread::id> decodeThreads;
    // The observer is called on the thread that decodes, hence the mutex around the list.
    Server::SetDecodeObserver([&] {
        const std::lock_guard lock(mutex);
        decodeThreads.push_back(std::this_thread::get_id());
    });
    m_transport->QueueReply(Ok());
    // A body that can't be decoded takes the error path, which must keep to the same threads as
    // the successful one.
    m_transport->QueueReply(Reply::Answer(200, "broken"));
    Calls success;
    Calls failure;
    Queue(MakeRequest("bank"), success);
    Queue(MakeRequest("wallet"), failure);
    ASSERT_TRUE(Until([&] { return success.finished == 1 && failure.errors == 1; }));

    // A stale cached answer is handed over on the caller's thread, the main one.
    Calls cached;
    Queue(MakeRequest("bank"), cached);
    // No step lies between the call and this check, so the cached answer has to arrive within the
    // call itself.
    EXPECT_EQ(cached.cached, 1);

    const std::lock_guard lock(mutex);
    // Two answers, two decodings: handing over the cached one adds none.
    ASSERT_EQ(decodeThreads.size(), 2u);
    for (const std::thread::id& thread : decodeThreads) EXPECT_NE(thread, mainThread);
    // The callbacks recorded the thread they ran on, the cached one included.
    for (const Calls* calls : {&success, &failure, &cached}) {
        for (const std::thread::id& thread : calls->threads) EXPECT_EQ(thread, mainThread);
    }
}

TEST_F(QueueTest, TheServerClockOffsetComesFromEveryInnerAnswerButNotTheFailureForm) {
    Start();
    // The server's clock is set one hour, 3,600,000 ms, ahead of the test's starting time.
    const int64_t serverTime = testsupport::TestEngine::EPOCH_MILLIS + 3'600'000;
    // The inner answer is an error, and its time must count all the same.
    JsonTable inner{{"status", Status(404, "missing")}, {"time", serverTime}};
    m_transport->QueueReply(Reply::Answer(200, Envelope(inner)));
    m_transport->QueueReply(Reply::Answer(200, R"({"message": "no", "status": 500, "time": 5})"));
    Calls first;
    Queue(MakeRequest("bank"), first);
    ASSERT_TRUE(Until([&] { return first.errors == 1; }));
    const int64_t offset = m_server->GetLastServerTimeOffset();
    // The test's clock moves on while the answer is awaited, which makes the offset a little
    // smaller than the hour; the bounds leave 100 seconds for that.
    EXPECT_GT(offset, 3'500'000);
    EXPECT_LE(offset, 3'600'000);

    Calls second;
    Queue(MakeRequest("wallet"), second);
    ASSERT_TRUE(Until([&] { return second.errors == 1; }));
    // A time of 5 ms read from the failure form would have thrown the offset far into the
    // negative; it is unchanged.
    EXPECT_EQ(m_server->GetLastServerTimeOffset(), offset);
    // Later requests carry the offset.
    auto request = MakeRequest("later");
    Calls third;
    Queue(request, third);
    // The offset is written into the request while it is being queued, so no step is needed before
    // reading it.
    EXPECT_EQ(request->utcOffset, offset);
}

TEST_F(QueueTest, AServerTimeFarOutOfRangeIsIgnored) {
    Start();
    // Subtracting any present-day clock value from the smallest int64 would overflow, so such a
    // time must be dropped before the offset is worked out.
    JsonTable inner{{"status", Status(404)}, {"time", std::numeric_limits<int64_t>::min()}};
    m_transport->QueueReply(Reply::Answer(200, Envelope(inner)));
    Calls calls;
    Queue(MakeRequest("bank"), calls);
    ASSERT_TRUE(Until([&] { return calls.errors == 1; }));
    // Still the starting value of 0: the answer ended its request as usual, and only its time was
    // passed over.
    EXPECT_EQ(m_server->GetLastServerTimeOffset(), 0);
}

TEST_F(QueueTest, AFreezingAnswerIsWithheldUnlessTheRequestIgnoresTheFreeze) {
    Start();
    JsonTable resources = OneThing();
    resources.Set("extra_data", JsonTable{{"freeze_requests", true}});
    // A responder answers every request alike, so the exempt request below receives the freezing
    // answer too.
    m_transport->SetResponder(
        [resources](const platform::WebRequest&) { return Reply::Answer(200, Answer(201, resources)); });
    Calls frozen;
    const std::string frozenKey = Queue(MakeRequest("bank"), frozen);
    const std::shared_ptr<QueueItem> frozenItem = Item(frozenKey);
    // The wait is on the item's status, since no callback will come: the request finishes in the
    // queue while its caller hears nothing.
    ASSERT_TRUE(Until([&] { return frozenItem->status == QueueStatus::FINISHED; }));
    // A further second gives a delayed callback the time to show itself.
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(frozen.Total(), 0);
    EXPECT_TRUE(m_server->GetAuthDetails().freezeRequests);

    auto exempt = MakeRequest("wallet");
    // The flag is set before queueing, because by now the freeze is in force and would stop an
    // ordinary request.
    exempt->ignoreFrozenRequestsFlag = true;
    Calls delivered;
    Queue(exempt, delivered);
    ASSERT_TRUE(Until([&] { return delivered.finished == 1; }));

    // While frozen, a request with nothing cached is not even queued.
    Calls refused;
    // A key still comes back, but no item stands behind it, so callers can't take the key as a
    // sign that a request is under way.
    const std::string refusedKey = Queue(MakeRequest("shop"), refused);
    EXPECT_EQ(Item(refusedKey), nullptr);
}

}  // namespace
}  // namespace queuetest
