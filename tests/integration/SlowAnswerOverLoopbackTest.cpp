// Slow and stalled transfers through the real transport: an answer whose
// bytes keep coming is delivered however long it takes, and a peer that sends
// nothing is cut and asked again.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "platform/web/Web.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using integration::LoopbackPlayerClient;
using integration::Outcome;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using testsupport::BackendPeer;

class SlowAnswer : public LoopbackPlayerClient {
protected:
    void QueueGet(Outcome& outcome) {
        Queue(MakeRequest("GET", "users", m_player.id, JsonTable{{"player_ids", JsonList{m_player.id}}}), outcome);
    }
    // Requests the peer received beyond the player's creation.
    int Sends() const { return m_peer.RequestCount("users") - 1; }

};

// Longer than any whole-transfer limit would allow, with a part every second.
TEST_F(SlowAnswer, AnAnswerDrippingInForFortySecondsIsDeliveredOnceAndNotSentAgain) {
    constexpr int DRIP_MS = 40'000;
    StartClient();
    m_peer.SetFault({.endpoint = "users", .dripMs = DRIP_MS, .count = 1});
    Outcome outcome;

    QueueGet(outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() > 0; }, std::numeric_limits<int>::max(),
                          std::chrono::seconds(DRIP_MS / 1'000 + 20)));
    StepForWallTime(std::chrono::milliseconds(500));

    ASSERT_EQ(outcome.finished.size(), 1u) << outcome.ErrorStatus();
    EXPECT_EQ(outcome.finished[0]->GetObjectId(), m_player.id);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(Sends(), 1) << "the slow answer was not cut and sent again";
}

TEST_F(SlowAnswer, APeerThatSendsNothingIsCutAndTheRequestSentAgain) {
    platform::StallLimits limits;
    limits.lowSpeedWindowSeconds = 1;
    platform::StallLimits::Configure(limits);
    StartClient();
    // Held far longer than the window; the retry is answered at once.
    m_peer.SetFault({.endpoint = "users", .delayMs = 60'000, .count = 1});
    Outcome outcome;

    QueueGet(outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() > 0; }, std::numeric_limits<int>::max()));

    ASSERT_EQ(outcome.finished.size(), 1u) << outcome.ErrorStatus();
    EXPECT_EQ(Sends(), 2) << "the stalled send and its retry";
}

}  // namespace
