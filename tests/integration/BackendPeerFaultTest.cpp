// The peer's fault switches, its request counts and its process life, over
// plain HTTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>

#include "tests/integration/PeerAnswers.h"
#include "tests/support/BackendPeer.h"

namespace {

using integration::Decode;
using integration::EncodeJson;
using integration::SendAsClient;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using testsupport::BackendPeer;

// Checks how a BackendPeer misbehaves on request, where its process listens, and how it ends or
// fails to start. A fixture test begins with a fresh peer and one created player; SetFault plants
// a fault on an endpoint, GetPlayer sends a signed request for the player's record, and the result
// is read raw or through Decode. A fault with a count is used up by the requests it hits, so the
// order of calls decides what an answer shows. Creating the player is itself a request to "users"
// and stays in the counts until Reset. The BackendPeerProcess tests build their own peers instead.
class BackendPeerFaults : public ::testing::Test {
protected:
    BackendPeerFaults() : m_player(m_peer.CreatePlayer()) {}

    BackendPeer::HttpResult GetPlayer() {
        const std::string path = "users/" + m_player.id;
        return SendAsClient(m_peer, "GET", path, BackendPeer::Payload({}, m_peer.BaseUrl() + path, &m_player));
    }

    // Must stay declared before m_player: members are initialised in declaration order, and the
    // constructor calls CreatePlayer on this peer.
    BackendPeer m_peer;
    BackendPeer::Player m_player;
};

TEST_F(BackendPeerFaults, AStatusAloneAnswersTheFailureFormWithThatStatusForCountRequests) {
    for (int status : {202, 421, 423, 426, 428, 503}) {
        SCOPED_TRACE(status);
        // The count of 2 matches the loop below, so the third request of a round is answered
        // normally and no fault is left over for the next status.
        m_peer.SetFault({.endpoint = "users", .status = status, .count = 2});
        for (int i = 0; i < 2; ++i) {
            const auto result = GetPlayer();
            EXPECT_EQ(result.status, status);
            EXPECT_EQ(*Decode(result).outer.Find("status"), JsonValue(status));
        }
        EXPECT_EQ(Decode(GetPlayer()).InnerCode(), 200) << "the fault is used up";
    }
}

TEST_F(BackendPeerFaults, ACodeReplacesTheInnerStatusOfTheEnvelope) {
    // Only the status inside the envelope turns into 404 with its message; the resources are still
    // sent beside it.
    m_peer.SetFault({.endpoint = "users", .status = 200, .code = 404, .message = "gone", .count = 1});
    const auto answer = Decode(GetPlayer());
    EXPECT_EQ(answer.InnerCode(), 404);
    EXPECT_EQ(*answer.inner.Find("status")->Find("message"), JsonValue("gone"));
    EXPECT_NE(answer.Resources(), nullptr);
}

TEST_F(BackendPeerFaults, BodyFaultsSpoilTheAnswerText) {
    // Fetched before any fault is set, as the full text that the truncated answer is measured
    // against.
    const std::string intact = GetPlayer().body;
    // Faults on one endpoint queue up in the order they were set: with a count of 1 apiece, the
    // next three requests meet truncated, malformed and empty in turn.
    m_peer.SetFault({.endpoint = "users", .body = "truncated", .count = 1});
    m_peer.SetFault({.endpoint = "users", .body = "malformed", .count = 1});
    m_peer.SetFault({.endpoint = "users", .body = "empty", .count = 1});

    const auto truncated = GetPlayer();
    EXPECT_EQ(truncated.status, 200);
    EXPECT_LT(truncated.body.size(), intact.size());
    EXPECT_EQ(intact.compare(0, truncated.body.size(), truncated.body), 0) << "a prefix of the answer";
    EXPECT_TRUE(Decode(truncated).outer.IsNull());
    const auto malformed = GetPlayer();
    EXPECT_EQ(malformed.status, 200);
    EXPECT_TRUE(Decode(malformed).outer.IsNull()) << malformed.body;
    const auto empty = GetPlayer();
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, "");
}

TEST_F(BackendPeerFaults, ADroppedConnectionBringsNoAnswerAtAll) {
    m_peer.SetFault({.endpoint = "users", .drop = true, .count = 1});
    const auto dropped = GetPlayer();
    // Status 0 together with an error text is how a request without any HTTP answer shows up.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_FALSE(dropped.error.empty());
    EXPECT_EQ(Decode(GetPlayer()).InnerCode(), 200);
    EXPECT_EQ(m_peer.RequestCount("users"), 3) << "creation, the dropped request, the answered one";
}

TEST_F(BackendPeerFaults, ADelayHoldsTheAnswerBack) {
    constexpr int DELAY_MS = 300;
    m_peer.SetFault({.endpoint = "users", .delayMs = DELAY_MS, .count = 1});
    // Taken before the request is sent, so the measured time covers the whole wait. Only a lower
    // bound is checked, because a slow machine can lengthen the wait but not shorten it.
    const auto start = std::chrono::steady_clock::now();
    const auto answer = Decode(GetPlayer());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(DELAY_MS));
    EXPECT_EQ(answer.InnerCode(), 200);
}

TEST_F(BackendPeerFaults, FaultsWithoutCountLastUntilResetWhichAlsoClearsTheCounts) {
    m_peer.SetFault({.endpoint = "users", .status = 503});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetPlayer().status, 503);
    // Reset drops the lasting fault and the counts but keeps the player: the signed request below
    // still gets 200, and it counts as 1 because the creation is forgotten.
    m_peer.Reset();
    EXPECT_EQ(m_peer.RequestCount("users"), 0);
    EXPECT_EQ(GetPlayer().status, 200);
    EXPECT_EQ(m_peer.RequestCount("users"), 1);
}

TEST_F(BackendPeerFaults, AFaultForOneEndpointLeavesTheOthersAlone) {
    m_peer.SetFault({.endpoint = "bank", .status = 503});
    EXPECT_EQ(GetPlayer().status, 200);
    const auto bank = SendAsClient(m_peer, "GET", "bank", BackendPeer::Payload({}, m_peer.BaseUrl() + "bank", &m_player));
    EXPECT_EQ(bank.status, 503) << "faults apply also where nothing is served";
    EXPECT_EQ(m_peer.RequestCount("bank"), 1);
}

TEST_F(BackendPeerFaults, BadInstructionsAreRefused) {
    const BackendPeer::Fault bad[] = {
        {.endpoint = ""},
        {.endpoint = "users", .status = 99},
        {.endpoint = "users", .body = "garbled"},
        {.endpoint = "users", .delayMs = 3'600'000},
    };
    for (const auto& fault : bad) EXPECT_THROW(m_peer.SetFault(fault), std::runtime_error);
    // Sent as raw JSON because the Fault struct has no member for a misspelt key; an unknown field
    // must bring a 400 rather than be ignored.
    const auto unknownField = m_peer.Send("POST", "__control/fault", R"({"endpoint": "users", "stauts": 503})");
    EXPECT_EQ(unknownField.status, 400);
    // None of the refused instructions may have left a fault behind.
    EXPECT_EQ(GetPlayer().status, 200);
}

// Any IPv4 address of this machine other than loopback.
std::optional<in_addr> NonLoopbackAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::optional<in_addr> found;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // An interface can be listed without an address, and the cast below is only valid for an
        // AF_INET entry.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const in_addr address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) != 127) found = address;
    }
    freeifaddrs(list);
    return found;
}

// `address` must point to an in_addr for AF_INET and to an in6_addr for any other family. A socket
// that cannot be created counts as not connecting.
bool Connects(int family, const void* address, int port) {
    const int fd = socket(family, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int result = -1;
    if (family == AF_INET) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        target.sin_addr = *static_cast<const in_addr*>(address);
        result = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target));
    } else {
        sockaddr_in6 target{};
        target.sin6_family = AF_INET6;
        target.sin6_port = htons(static_cast<uint16_t>(port));
        target.sin6_addr = *static_cast<const in6_addr*>(address);
        result = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target));
    }
    close(fd);
    return result == 0;
}

TEST(BackendPeerProcess, ListensOnIpv4LoopbackOnly) {
    BackendPeer peer;
    in_addr loopback{htonl(INADDR_LOOPBACK)};
    // Shows that the port is open, so that the failed connections below say something about the
    // address and not about a dead peer.
    EXPECT_TRUE(Connects(AF_INET, &loopback, peer.Port()));
    EXPECT_FALSE(Connects(AF_INET6, &in6addr_loopback, peer.Port()));
    const std::optional<in_addr> outside = NonLoopbackAddress();
    if (!outside) GTEST_SKIP() << "no address beyond loopback on this machine";
    EXPECT_FALSE(Connects(AF_INET, &*outside, peer.Port()));
}

TEST(BackendPeerProcess, SigtermEndsThePeerCleanlyEvenWithAnAnswerHeldBack) {
    BackendPeer peer;
    peer.SetFault({.endpoint = "users", .delayMs = 60'000});
    // Send blocks while the answer is held back, so it needs its own thread; a deferred launch
    // would not send anything before get().
    auto held = std::async(std::launch::async, [&peer] { return peer.Send("GET", "users"); });
    // The held request has arrived once it is counted.
    for (int i = 0; i < 500 && peer.RequestCount("users") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(peer.RequestCount("users"), 1);
    EXPECT_EQ(peer.Stop(), std::optional<int>(0)) << "exited by itself, with code 0";
    EXPECT_EQ(held.get().status, 0);
}

TEST(BackendPeerProcess, APeerThatCannotStartFailsWithTheReason) {
    // Overwrites any value already set, so the peer's binary is looked for in a folder that does
    // not exist; the error must name the full path tried.
    setenv("QH_BINARY_DIR", "/nonexistent-folder", 1);
    try {
        BackendPeer peer;
        FAIL() << "started without its binary";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/quillhaven-backend"), std::string::npos)
            << error.what();
    }
}

}  // namespace
