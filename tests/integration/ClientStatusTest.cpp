// How the real client meets the back end's status paths, driven through the
// peer's fault switches: pauses, the environment switch, the forced upgrade,
// lost connections, unreadable and failed answers, and the response time-out.
#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using integration::LoopbackPlayerClient;
using integration::Outcome;
using integration::QueueStatus;
using integration::Server;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using testsupport::BackendPeer;

// Arms a fault on the peer's users endpoint, queues a request against it and steps frames until
// the client pauses or calls back. A fault's count says how many requests it spoils, after which
// the peer answers normally, so a retry can succeed. Tests then check the callbacks, the state of
// the queue entry and the number of sends. Those that reset the peer compare the raw request
// count, which starts again from zero, and the others use Sends.
class ClientStatus : public LoopbackPlayerClient {
protected:
    std::string QueueGet(Outcome& outcome, float responseTimeout = -1.0f) {
        return Queue(MakeRequest("GET", "users", m_player.id, JsonTable{{"player_ids", JsonList{m_player.id}}}),
                     outcome, 0, responseTimeout);
    }
    // Differs from QueueGet in method and payload, so a test can have both waiting at once without
    // the two joining.
    std::string QueuePut(Outcome& outcome) {
        return Queue(MakeRequest("PUT", "users", m_player.id, JsonTable{{"country", "DE"}}), outcome);
    }
    // Requests the peer received beyond the player's creation.
    int Sends() const { return m_peer.RequestCount("users") - 1; }

};

struct ResumingPause {
    const char* name;
    int status;
};

// The processing answer pauses the queue for a while; the client also treats
// the maintenance answers as a pause that ends, so their retries go out.
const ResumingPause kResumingPauses[] = {
    {"processing", 202},
    {"soft maintenance", 428},
    {"maintenance", 503},
};

TEST_F(ClientStatus, PausesThatEndHoldEverySendThenRetry) {
    for (const ResumingPause& c : kResumingPauses) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's requests, so the counts of 1 and 3 below are this row's alone.
        m_peer.Reset();
        StartClient();
        m_peer.SetFault({.endpoint = "users", .status = c.status, .count = 1});
        Outcome paused;
        Outcome later;

        const std::string key = QueueGet(paused);
        // Waits for the pause and not for a callback, since the paused request reports nothing
        // until its retry is answered.
        ASSERT_TRUE(StepUntil([&] { return m_server->IsQueuePaused(); }));
        EXPECT_EQ(StatusOf(key), QueueStatus::REPEAT);
        QueuePut(later);
        // Ten seconds lie within all three pauses, so the PUT queued meanwhile must still be held
        // afterwards.
        StepSeconds(10.0f);
        EXPECT_EQ(m_peer.RequestCount("users"), 1) << "nothing goes out while paused";
        EXPECT_EQ(paused.Calls() + later.Calls(), 0u);

        ASSERT_TRUE(StepUntil([&] { return paused.Calls() == 1 && later.Calls() == 1; }));
        EXPECT_EQ(paused.finished.size(), 1u) << paused.ErrorStatus();
        EXPECT_EQ(later.finished.size(), 1u) << later.ErrorStatus();
        // One faulted send, its retry and the held PUT make 3.
        EXPECT_EQ(m_peer.RequestCount("users"), 3) << "the retry and the held request";
    }
}

struct LastingPause {
    const char* name;
    int status;
};

// Unlike the pauses above, these leave the request IN_PROGRESS and not REPEAT, so no retry is due.
const LastingPause kLastingPauses[] = {
    {"locked player", 423},
    {"forced upgrade", 426},
};

TEST_F(ClientStatus, LockedAndUpgradeAnswersStopTheQueueForTheRestOfTheProcess) {
    for (const LastingPause& c : kLastingPauses) {
        SCOPED_TRACE(c.name);
        m_peer.Reset();
        // The scene's interface holds the forced-upgrade template.
        auto& face = platform::GameObject::Create("ServerInterface").AddComponent<ServerInterface>();
        face.SetForceUpgradePopUp("Prefabs/Popups/PopupForceUpgrade");
        // A new client for each row, because the queue stopped by the previous row does not start
        // again.
        StartClient(platform::Ref<Server::IDelegate>(&face));
        m_peer.SetFault({.endpoint = "users", .status = c.status, .count = 1});
        Outcome stuck;
        Outcome later;

        const std::string key = QueueGet(stuck);
        ASSERT_TRUE(StepUntil([&] { return m_server->IsQueuePaused(); }));
        QueuePut(later);
        // Long enough for a pause that ends, or a retry, to show itself; the fault is used up by
        // then, so a further send would be answered and counted.
        StepSeconds(40.0f);

        EXPECT_TRUE(m_server->IsQueuePaused());
        EXPECT_EQ(StatusOf(key), QueueStatus::IN_PROGRESS);
        EXPECT_EQ(stuck.Calls() + later.Calls(), 0u);
        EXPECT_EQ(m_peer.RequestCount("users"), 1) << "nothing more is sent";
    }
}

TEST_F(ClientStatus, ARedirectSwitchesTheEnvironmentAndTheSignedRetryIsAccepted) {
    StartClient();
    ASSERT_EQ(m_server->GetCurrentEnvironment(), Server::ServerEnviromentID::LIVE);
    m_peer.SetFault({.endpoint = "users", .status = 421, .count = 1});
    Outcome outcome;

    QueueGet(outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() == 1; }));

    ASSERT_EQ(outcome.finished.size(), 1u) << outcome.ErrorStatus();
    EXPECT_EQ(m_server->GetCurrentEnvironment(), Server::ServerEnviromentID::UAT);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Server::ENVIRONMENT_KEY), 2) << "stored for the next start";
    // The retry still reaches this peer after the switch: one redirected send and one accepted
    // retry.
    EXPECT_EQ(Sends(), 2);
    EXPECT_EQ(m_peer.RefusedCount("users"), 0);
}

TEST_F(ClientStatus, ALostConnectionIsSentAgainUntilItGetsThrough) {
    StartClient();
    // The fault covers three sends and the fourth gets through. The lost ones do not reach the
    // callbacks, so the wait below ends with the answer.
    m_peer.SetFault({.endpoint = "users", .drop = true, .count = 3});
    Outcome outcome;

    QueueGet(outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() == 1; }));

    EXPECT_EQ(outcome.finished.size(), 1u) << outcome.ErrorStatus();
    EXPECT_EQ(Sends(), 4) << "three lost, without a bound, then answered";
}

struct FailedAnswer {
    const char* name;
    BackendPeer::Fault fault;
    int expectCode;
    const char* expectStatus;
    bool expectResources;
};

// The first three rows arrive with HTTP status 200 and still count as errors, so a code of 200 in
// the error table does not mean success. In the last row the 409 inside the body takes precedence
// over the HTTP 200, and the error keeps its resources table.
const FailedAnswer kFailedAnswers[] = {
    {"truncated body", {.endpoint = "users", .body = "truncated", .count = 1}, 200, "OK", false},
    {"body that is no JSON", {.endpoint = "users", .body = "malformed", .count = 1}, 200, "OK", false},
    {"empty body", {.endpoint = "users", .body = "empty", .count = 1}, 200, "OK", false},
    {"failure form", {.endpoint = "users", .status = 500, .message = "Broken", .count = 1}, 500, "Broken", false},
    {"inner error code", {.endpoint = "users", .status = 200, .code = 409, .message = "Taken", .count = 1}, 409,
     "Taken", true},
};

TEST_F(ClientStatus, UnreadableAndFailedAnswersReachTheErrorActionOnce) {
    StartClient();
    for (const FailedAnswer& c : kFailedAnswers) {
        SCOPED_TRACE(c.name);
        // Each fault spoils one request and each row sends one, so nothing carries over to the
        // next row although they share a client.
        m_peer.SetFault(c.fault);
        Outcome outcome;

        QueueGet(outcome);
        ASSERT_TRUE(StepUntil([&] { return outcome.Calls() == 1; }));
        // One more second, so that a repeated callback would break the count of one error.
        StepSeconds(1.0f);

        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_TRUE(outcome.finished.empty());
        EXPECT_EQ(outcome.ErrorCode(), c.expectCode);
        EXPECT_EQ(outcome.ErrorStatus(), c.expectStatus);
        const auto* resources = outcome.errors[0].Find("resources");
        EXPECT_EQ(resources != nullptr && resources->IsTable(), c.expectResources);
    }
}

TEST_F(ClientStatus, AnAnswerLaterThanTheResponseTimeOutFailsWithTheTimeOutAndIsDropped) {
    StartClient();
    // The peer holds its answer for 1.5 seconds while the request allows 0.5, so the time-out
    // comes about a second before the answer.
    m_peer.SetFault({.endpoint = "users", .delayMs = 1'500, .count = 1});
    Outcome outcome;

    const std::string key = QueueGet(outcome, 0.5f);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() == 1; }));

    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.ErrorCode(), Server::REQUEST_TIMEOUT);
    EXPECT_EQ(outcome.ErrorStatus(), "Max specified timeout reached");
    EXPECT_EQ(StatusOf(key), QueueStatus::TIMEOUT);
    // The held answer arrives meanwhile and changes nothing.
    StepForWallTime(std::chrono::milliseconds(2'500));
    EXPECT_EQ(outcome.Calls(), 1u);
    // A timed-out request is not sent again, in contrast to a lost connection.
    EXPECT_EQ(Sends(), 1);
}

}  // namespace
