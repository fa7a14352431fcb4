// The back-end client's HTTP adapter over the scripted transport: headers,
// bodies, messages, and completion actions on the main thread in the order
// the transfers ended.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/FakeWebTransport.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/web/Web.h"
#include "server/http/HttpRequest.h"
#include "server/http/ResponseCallbackDispatcher.h"
#include "tests/support/TestEngine.h"

namespace {

using Reply = platform::FakeWebTransport::Reply;

// The transport is set for the whole process, so the destructor takes it out again before the
// members go, and the next test does not inherit it or its queued replies.
class HttpAdapter : public ::testing::Test {
protected:
    HttpAdapter() { platform::Web::SetTransport(m_transport); }
    ~HttpAdapter() override { platform::Web::SetTransport(nullptr); }

    testsupport::TestEngine m_engine;
    std::shared_ptr<platform::FakeWebTransport> m_transport = std::make_shared<platform::FakeWebTransport>();
};

// Names are trimmed and lowercased, so "  X-Token " and "x-token" are one header. Adding appends a
// value, reading a single header gives the first one, and setting replaces them all. An absent
// header reads as an empty string or an empty list.
TEST(HttpHeaders, NamesIgnoreCaseAndSpacesAndValuesAreTrimmed) {
    HTTP::Request request("GET", "https://x.test/");
    request.AddHeader("  X-Token ", "  abc  ");
    request.AddHeader("x-token", "def");
    EXPECT_EQ(request.GetHeader("X-TOKEN"), "abc");
    EXPECT_EQ(request.GetHeaders(" x-Token"), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(request.GetHeaders(), (std::vector<std::string>{"x-token: abc", "x-token: def"}));
    request.SetHeader("X-Token", "only");
    EXPECT_EQ(request.GetHeaders("x-token"), (std::vector<std::string>{"only"}));
    EXPECT_EQ(request.GetHeader("absent"), "");
    EXPECT_TRUE(request.GetHeaders("absent").empty());
}

TEST(HttpRequest, ATableBodyIsItsJsonTextMarkedAsJson) {
    HTTP::Request request("POST", "https://x.test/", TBCore::Utils::JsonTable{{"a", 1}, {"b", "c"}});
    // The text is compared exactly, with a space after the comma and none after the colon. A
    // request made without a table has no body at all, which differs from the "{}" of an empty
    // table.
    EXPECT_EQ(request.m_bodyRaw, R"({"a":1, "b":"c"})");
    EXPECT_EQ(request.GetHeader("content-type"), "application/json");
    EXPECT_EQ(HTTP::Request("GET", "https://x.test/").m_bodyRaw, std::nullopt);
}

TEST_F(HttpAdapter, CompletionsRunOnTheMainThreadInTheOrderTransfersEnded) {
    // Replies are given out in the order of sending, so the first request gets the slow one. It
    // ends 0.2 seconds in, after the other two, and must therefore come last in the list.
    m_transport->QueueReply(Reply::Answer(200, "slow").After(0.2f));
    m_transport->QueueReply(Reply::Answer(404, ""));
    m_transport->QueueReply(Reply::LostConnection("refused"));
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    auto send = [&](const std::string& name) {
        auto request = std::make_shared<HTTP::Request>("GET", "https://x.test/" + name);
        // The name is captured by value because the completion runs after this lambda has
        // returned; the two vectors outlive it and are taken by reference.
        request->Send([&order, &threads, name](std::shared_ptr<HTTP::Request> done) {
            ASSERT_TRUE(done->IsCompleted());
            ASSERT_NE(done->response(), nullptr);
            order.push_back(name + " " + std::to_string(done->response()->status()) + " " +
                            done->response()->message() + " [" + done->response()->Text() + "]");
            threads.push_back(std::this_thread::get_id());
        });
        return request;
    };
    auto slow = send("slow");
    auto missing = send("missing");
    auto lost = send("lost");
    // Even replies without a delay must not call back from inside Send; they wait for an engine
    // step.
    EXPECT_TRUE(order.empty());

    m_engine.StepSeconds(0.5f);
    // The message depends on how the transfer ended: the status line for an HTTP error, the
    // transport's own text for a lost connection, and "OK" for success.
    EXPECT_EQ(order,
              (std::vector<std::string>{"missing 404 HTTP/1.1 404 []", "lost 0 refused []", "slow 200 OK [slow]"}));
    for (const std::thread::id& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
    // The test never creates this object itself, yet it must be in the scene once completions have
    // been handed over.
    auto* dispatcher = platform::FindObjectOfType<HTTP::ResponseCallbackDispatcher>();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->GetGameObject().GetName(), HTTP::ResponseCallbackDispatcher::OBJECT_NAME);
}

TEST_F(HttpAdapter, ARequestTheTransportCouldNotAttemptCompletesWithoutAResponse) {
    m_transport->QueueReply(Reply::NotAttempted());
    auto request = std::make_shared<HTTP::Request>("GET", "not an address");
    bool completed = false;
    // The flag turns true only if the action ran and found no response, so one check covers both.
    request->Send([&completed](std::shared_ptr<HTTP::Request> done) { completed = done->response() == nullptr; });
    m_engine.Step(2);
    EXPECT_TRUE(completed);
    // A request can be sent only once; a second Send throws even after the first one got no
    // response.
    EXPECT_THROW(request->Send(nullptr), std::logic_error);
}

TEST_F(HttpAdapter, TheStallLimitsAndTheHeadersReachTheTransport) {
    auto request = std::make_shared<HTTP::Request>("PUT", "https://x.test/", TBCore::Utils::JsonTable{});
    request->AddHeader("X-A", "1");
    request->stall.lowSpeedWindowSeconds = 4;
    // Sending without a completion action is allowed.
    request->Send(nullptr);
    const platform::WebRequest sent = m_transport->GetSentRequests().at(0);
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.body, "{}");
    EXPECT_EQ(sent.stall.lowSpeedWindowSeconds, 4);
    // The content type comes first because the constructor adds it along with the table body,
    // before the test adds its own header, whose name arrives in lower case.
    EXPECT_EQ(sent.headers,
              (std::vector<std::pair<std::string, std::string>>{{"content-type", "application/json"}, {"x-a", "1"}}));
    EXPECT_EQ(HTTP::Request("GET", "x").stall.lowSpeedWindowSeconds, 30);

    // Nothing answers: the request's low-speed window ends it as a lost connection.
    int status = -1;
    auto hanging = std::make_shared<HTTP::Request>("GET", "https://x.test/hang");
    // With a window of 1 second, nothing has ended after 0.9 seconds and status keeps its starting
    // -1. After 0.9 + 0.2 = 1.1 seconds the window has passed and status is 0. Starting from -1
    // tells "not ended" from "lost".
    hanging->stall.lowSpeedWindowSeconds = 1;
    hanging->Send([&status](std::shared_ptr<HTTP::Request> done) { status = done->response()->status(); });
    m_engine.StepSeconds(0.9f);
    EXPECT_EQ(status, -1);
    m_engine.StepSeconds(0.2f);
    EXPECT_EQ(status, 0);
}

}  // namespace
