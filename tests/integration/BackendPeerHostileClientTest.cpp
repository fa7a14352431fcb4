// The peer against callers that do not play fair, over plain TCP on
// loopback: bodies beyond the size limit in every framing HTTP allows, and
// a crowd of connections that never send anything.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/integration/PeerAnswers.h"
#include "tests/support/BackendPeer.h"

namespace {

using integration::EncodeJson;
using testsupport::BackendPeer;

// The peer keeps bodies of at most 8 MiB.
constexpr size_t BODY_LIMIT = 8 * 1024 * 1024;
constexpr size_t CHUNK_BYTES = 64 * 1024;
// Far longer than any answer of the peer takes; a reply that has not come
// by then is taken as never coming.
constexpr std::chrono::seconds ANSWER_LIMIT{20};

// One TCP connection to the peer on 127.0.0.1, closed when it goes.
class RawConnection {
public:
    explicit RawConnection(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(port));
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection() {
        if (m_fd >= 0) close(m_fd);
    }
    RawConnection(RawConnection&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection& operator=(RawConnection&&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }
    // The end of a body that has no declared length.
    void EndSending() { shutdown(m_fd, SHUT_WR); }

    // What the peer sends until it closes the connection, or until the limit.
    std::string ReadUntilClosed() {
        const auto deadline = std::chrono::steady_clock::now() + ANSWER_LIMIT;
        std::string received;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_fd, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t got = recv(m_fd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            received.append(buffer, static_cast<size_t>(got));
        }
        return received;
    }

private:
    int m_fd;
};

// The status of an HTTP answer's first line; 0 when there is none.
int StatusOf(const std::string& answer) {
    int status = 0;
    return std::sscanf(answer.c_str(), "HTTP/1.%*d %d", &status) == 1 ? status : 0;
}

// A player creation padded out to `size` bytes: a body the peer accepts
// when it reads it whole.
std::string CreationBody(const BackendPeer& peer, size_t size) {
    TBCore::Utils::JsonTable payload = BackendPeer::Payload({}, peer.BaseUrl() + "users", nullptr);
    payload.Set("padding", "");
    const std::string shape = EncodeJson(payload);
    payload.Set("padding", std::string(size - shape.size(), 'x'));
    return EncodeJson(payload);
}

enum class Framing { ContentLength, Chunked, UntilClosed };

std::string Framed(Framing framing, const std::string& body) {
    std::string request = "POST /users HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    switch (framing) {
        case Framing::ContentLength:
            return request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        case Framing::UntilClosed:
            return request + "Connection: close\r\n\r\n" + body;
        case Framing::Chunked:
            request += "Transfer-Encoding: chunked\r\n\r\n";
            for (size_t at = 0; at < body.size(); at += CHUNK_BYTES) {
                const std::string_view chunk = std::string_view(body).substr(at, CHUNK_BYTES);
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
                request.append(size).append(chunk).append("\r\n");
            }
            return request + "0\r\n\r\n";
    }
    return request;
}

struct BodyCase {
    const char* name;
    Framing framing;
    size_t size;
    // None where the HTTP library answers nothing: it writes no answer to a
    // client that has ended its sending.
    std::optional<int> expectStatus;
    bool reachesEndpoint;
};

const BodyCase kBodyCases[] = {
    {"a declared length over the limit", Framing::ContentLength, BODY_LIMIT + 4096, 413, false},
    {"chunks adding up to more than the limit", Framing::Chunked, BODY_LIMIT + 4096, 413, false},
    {"no length, over the limit by the end of the connection", Framing::UntilClosed, BODY_LIMIT + 4096, std::nullopt,
     false},
    {"chunks within the limit", Framing::Chunked, 3 * CHUNK_BYTES + 17, 200, true},
};

TEST(BackendPeerHostileClients, BodiesOverTheLimitAreRefusedHoweverTheyAreFramed) {
    BackendPeer peer;
    int created = 0;
    for (const BodyCase& c : kBodyCases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(peer.Port());
        ASSERT_TRUE(connection.IsOpen());
        ASSERT_TRUE(connection.Send(Framed(c.framing, CreationBody(peer, c.size))));
        if (c.framing == Framing::UntilClosed) connection.EndSending();
        const std::string answer = connection.ReadUntilClosed();
        if (c.expectStatus) {
            EXPECT_EQ(StatusOf(answer), *c.expectStatus) << answer.substr(0, 200);
        }
        if (c.reachesEndpoint) ++created;
        EXPECT_EQ(peer.RequestCount("users"), created) << "a body over the limit never reaches the endpoint";
    }
    EXPECT_EQ(peer.Send("GET", "__control/stats").status, 200) << "the peer still serves";
}

// The library's fixed pool would give each of these connections a worker
// until its keep-alive wait of one second ends, holding the request back
// for (connections / workers) seconds, well past the client's time limit.
TEST(BackendPeerHostileClients, IdleConnectionsDoNotHoldBackARequest) {
    BackendPeer peer;
    const size_t idleCount = std::min<size_t>(480, 16 * std::max(8u, std::thread::hardware_concurrency()));
    std::vector<RawConnection> idle;
    idle.reserve(idleCount);
    for (size_t i = 0; i < idleCount; ++i) {
        idle.emplace_back(peer.Port());
        ASSERT_TRUE(idle.back().IsOpen()) << "connection " << i;
        // The peer's accept queue is short: a connection that finds it full
        // waits a second to try again, and the crowd would trickle in.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const auto created =
        peer.Send("POST", "users", EncodeJson(BackendPeer::Payload({}, peer.BaseUrl() + "users", nullptr)));

    EXPECT_EQ(created.status, 200) << created.error;
    EXPECT_EQ(peer.RequestCount("users"), 1);
    idle.clear();
}

}  // namespace
