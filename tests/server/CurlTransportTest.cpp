// The libcurl transport against a loopback HTTP server: what a request
// carries, what comes back, and how failures and stalled transfers end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/web/CurlWebTransport.h"
#include "platform/frame/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// A minimal HTTP/1.1 server on a free loopback port: it reads one request
// per connection and writes what the handler answers.
class LoopbackServer {
public:
    // The head is the request line and headers without the blank line that ends them; the body is
    // what follows that line.
    struct Received {
        std::string head;
        std::string body;
    };
    using Handler = std::function<std::string(const Received&)>;

    // The address is zeroed, so port 0 asks the kernel for a free port and getsockname then reads
    // back which one it gave. Listening starts before the thread does, so a client may connect at
    // once and wait in the queue. The thread comes last because it uses the socket and the
    // handler.
    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(listen(m_socket, 8), 0);
        m_thread = std::thread([this] { Serve(); });
    }
    // The thread sees the flag after at most one 20 ms poll, or once a running handler returns, so
    // a handler held by a gate holds up this join too. The socket is closed only after the join,
    // because the thread still polls it until then.
    ~LoopbackServer() {
        m_stopping = true;
        if (m_thread.joinable()) m_thread.join();
        close(m_socket);
    }
    // The serving thread keeps a pointer to this object, and the destructor closes the socket, so
    // there must be only one owner at a fixed place.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The length is taken from the body itself so that the client knows where the answer ends, and
    // the close header matches the one request served per connection.
    static std::string Respond(int status, const std::string& reason, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // A port nothing listens on.
    static std::string ClosedUrl() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket was bound but never set to listen, and closing it gives the port back, so a
        // connection to it is refused.
        close(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/gone";
    }

private:
    // Connections are served one after another on this thread, so a blocked handler delays the
    // next client. An empty answer closes the connection without sending a byte.
    void Serve() {
        while (!m_stopping) {
            pollfd waiting{m_socket, POLLIN, 0};
            // The 20 ms limit brings the loop back to the stop flag even when no client ever
            // connects.
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0) continue;
            const std::string answer = m_handler(Read(connection));
            // Without MSG_NOSIGNAL, sending to a client that has already hung up, as after a
            // stalled transfer, would raise SIGPIPE and end the whole test process.
            if (!answer.empty()) send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(connection);
        }
    }

    // TCP may deliver a request in several pieces, so this keeps receiving until the blank line is
    // found and the announced body has arrived. For a head of 120 bytes and the body {"a":1},
    // wanted is 120 + 4 + 7 = 131. If the peer closes early, what has come so far is returned.
    static Received Read(int connection) {
        std::string data;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        while (true) {
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    // The field name with its colon and space is 16 characters long, hence the
                    // offset below. A match beyond the head is ignored, so the same words inside a
                    // body are not taken for the length.
                    const size_t field = data.find("Content-Length: ");
                    const size_t bodyLength =
                        (field != std::string::npos && field < headEnd) ? std::stoul(data.substr(field + 16)) : 0;
                    wanted = headEnd + 4 + bodyLength;
                }
            }
            if (headEnd != std::string::npos && data.size() >= wanted) break;
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            data.append(buffer, static_cast<size_t>(got));
        }
        if (headEnd == std::string::npos) return {data, {}};
        return {data.substr(0, headEnd), data.substr(headEnd + 4)};
    }

    Handler m_handler;
    int m_socket = -1;
    int m_port = 0;
    // Written by the test's thread and read by the serving thread, hence atomic.
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// Holds a handler until the test lets it go.
class Gate {
public:
    // The condition is checked before sleeping, so a gate opened earlier lets the caller straight
    // through, and waking without cause does no harm. The ten-second limit keeps a failed test
    // from hanging for good.
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
    }
    void Open() {
        {
            // Setting the flag under the lock keeps it from changing between a waiter's check and
            // its sleep, which would lose the wake-up.
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

// One request through the transport, its completion awaited by stepping
// the engine, which runs the main-thread hand-over.
struct Outcome {
    // Kept apart from the response because a request that could not be attempted completes with no
    // response; an empty response alone would look the same as one still running.
    bool completed = false;
    std::optional<platform::WebResponse> response;
    std::shared_ptr<platform::WebOperation> operation;
};

Outcome Send(platform::CurlWebTransport& transport, platform::WebRequest request) {
    // The callback shares ownership of the outcome, so a completion that arrives after the
    // deadline still writes to live memory. The caller gets a copy.
    auto outcome = std::make_shared<Outcome>();
    outcome->operation = transport.Send(std::move(request), [outcome](std::optional<platform::WebResponse> response) {
        outcome->completed = true;
        outcome->response = std::move(response);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!outcome->completed && Clock::now() < deadline) {
        platform::Engine::Step(1.0f / 60.0f);
        // The short sleep gives the transfer time to proceed between steps instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *outcome;
}

platform::WebRequest Get(const std::string& url) {
    platform::WebRequest request;
    request.url = url;
    return request;
}

TEST(CurlTransport, CarriesMethodHeadersAndBodyAndBringsBackStatusAndText) {
    // Declared before the server so that it outlives the serving thread, which writes it. The
    // handler fills it before the answer is sent, so it is complete once the response is back.
    LoopbackServer::Received seen;
    LoopbackServer server([&seen](const LoopbackServer::Received& received) {
        seen = received;
        return LoopbackServer::Respond(201, "Created", "made");
    });
    platform::CurlWebTransport transport;
    platform::WebRequest request = Get(server.Url("/things"));
    request.method = "PUT";
    request.body = R"({"a":1})";
    request.headers = {{"content-type", "application/json"}, {"x-a", "1"}};

    const Outcome outcome = Send(transport, request);
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 201);
    EXPECT_EQ(outcome.response->body, "made");
    EXPECT_EQ(outcome.response->error, "");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(seen.head.rfind("PUT /things HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(seen.head.find("\r\ncontent-type: application/json"), std::string::npos);
    EXPECT_NE(seen.head.find("\r\nx-a: 1"), std::string::npos);
    EXPECT_EQ(seen.body, R"({"a":1})");
    EXPECT_TRUE(outcome.operation->IsDone());
    EXPECT_FLOAT_EQ(outcome.operation->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(outcome.operation->GetDownloadedBytes(), 4u);
}

TEST(CurlTransport, AnHttpErrorKeepsItsBodyAndNamesItsStatusLine) {
    LoopbackServer server([](const LoopbackServer::Received&) {
        return LoopbackServer::Respond(404, "Not Found", R"({"message":"no"})");
    });
    platform::CurlWebTransport transport;
    const Outcome outcome = Send(transport, Get(server.Url("/missing")));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 404);
    EXPECT_EQ(outcome.response->body, R"({"message":"no"})");
    // Here the error is the status line although the transfer itself worked; a lost connection is
    // told apart by its status of 0.
    EXPECT_EQ(outcome.response->error, "HTTP/1.1 404 Not Found");
}

TEST(CurlTransport, AnAddressThatCannotBeReachedEndsWithStatusZeroAndAMessage) {
    platform::CurlWebTransport transport;
    const Outcome outcome = Send(transport, Get(LoopbackServer::ClosedUrl()));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 0);
    EXPECT_EQ(outcome.response->body, "");
    EXPECT_FALSE(outcome.response->error.empty());
}

TEST(CurlTransport, AStalledTransferIsCutAsALostConnection) {
    Gate gate;
    // No answer until the test is over.
    LoopbackServer server([&gate](const LoopbackServer::Received&) {
        gate.Wait();
        return std::string();
    });
    platform::CurlWebTransport transport;
    platform::WebRequest request = Get(server.Url("/hang"));
    // One second is far below the ten-second limits of the gate and of Send, so it is the stall
    // limit that ends this transfer.
    request.stall.lowSpeedWindowSeconds = 1;

    const Outcome outcome = Send(transport, request);
    // Opened before the assertions, because a failing ASSERT leaves the test at once and the
    // server's destructor would then wait for the held handler.
    gate.Open();
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 0);
    EXPECT_EQ(outcome.response->body, "");
    EXPECT_FALSE(outcome.response->error.empty());
}

TEST(CurlTransport, ATruncatedAnswerIsALostConnectionWithNothingDownloaded) {
    LoopbackServer server([](const LoopbackServer::Received&) {
        // The head promises 100 bytes but only 12 follow before the close. Although a 200 line did
        // arrive, the result must have status 0 and no partial body.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"response\":");
    });
    platform::CurlWebTransport transport;
    const Outcome outcome = Send(transport, Get(server.Url("/cut")));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 0);
    EXPECT_EQ(outcome.response->body, "");
    EXPECT_FALSE(outcome.response->error.empty());
}

TEST(CurlTransport, ARequestThatCannotBeAttemptedCompletesWithoutAResponse) {
    platform::CurlWebTransport transport;
    // Another scheme, an unclosed bracket and plain words. Unlike the closed port above, which
    // gives a response with status 0, these give no response at all.
    for (const char* url : {"ftp://127.0.0.1/file", "http://[::1", "not an address at all"}) {
        const Outcome outcome = Send(transport, Get(url));
        EXPECT_TRUE(outcome.completed) << url;
        EXPECT_FALSE(outcome.response) << url;
    }
    // The address is well formed but closed, so an attempted request would bring back status 0. No
    // response shows that the method with its line break was turned down before any connection.
    platform::WebRequest badMethod = Get(LoopbackServer::ClosedUrl());
    badMethod.method = "GET /x HTTP/1.1\r\n";
    EXPECT_FALSE(Send(transport, badMethod).response);
}

TEST(CurlTransport, ClosingTheTransportEndsWhatIsStillRunning) {
    Gate gate;
    LoopbackServer server([&gate](const LoopbackServer::Received&) {
        gate.Wait();
        return std::string();
    });
    auto outcome = std::make_shared<Outcome>();
    {
        platform::CurlWebTransport transport;
        transport.Send(Get(server.Url("/hang")), [outcome](std::optional<platform::WebResponse> response) {
            outcome->completed = true;
            outcome->response = std::move(response);
        });
    }
    // A single step must be enough to deliver the completion, and the gate is still shut, so the
    // ending cannot come from the server.
    platform::Engine::Step(1.0f / 60.0f);
    gate.Open();
    ASSERT_TRUE(outcome->completed);
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->status, 0);
}

}  // namespace
