// The real back-end client against the local peer over real HTTP: signing,
// joined requests, cached answers and the identity across a restart.
#include <gtest/gtest.h>

#include "tests/integration/LoopbackClient.h"

namespace {

using integration::LoopbackClient;
using integration::Outcome;
using integration::ResponseObjectHandler;
using integration::Server;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBServer::Server::AuthDetails;

// Compares what the client's callbacks deliver with what the peer counted. Where a test stores a
// player from the peer, it does so before StartClient, because the client takes up its identity as
// it starts; the restart test lets the client create the player itself. Requests are then queued
// and frames stepped until the expected callbacks have run. CreatePlayer counts as a users request
// too, so those totals include it beside the client's own sends.
class ClientOverLoopback : public LoopbackClient {
protected:
    // Two calls with the same id describe the same request in separate objects, which the joining
    // and cache tests rely on.
    std::shared_ptr<integration::Request> GetPlayer(const std::string& id) {
        return MakeRequest("GET", "users", id, JsonTable{{"player_ids", JsonList{id}}});
    }
};

TEST_F(ClientOverLoopback, SignedRequestsOfTheStoredPlayerAreAccepted) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StartClient();
    Outcome got;
    Outcome updated;

    Queue(GetPlayer(player.id), got);
    // Same player but another method and payload, so this does not join the GET above; the count
    // of 3 depends on that.
    Queue(MakeRequest("PUT", "users", player.id, JsonTable{{"country", "DE"}}), updated);
    ASSERT_TRUE(StepUntil([&] { return got.Calls() == 1 && updated.Calls() == 1; }));

    ASSERT_EQ(got.finished.size(), 1u) << got.ErrorStatus();
    EXPECT_EQ(got.finished[0]->GetObjectId(), player.id);
    ASSERT_EQ(updated.finished.size(), 1u) << updated.ErrorStatus();
    EXPECT_EQ(m_peer.RequestCount("users"), 3) << "the creation and the two requests";
    EXPECT_EQ(m_peer.RefusedCount("users"), 0);
}

TEST_F(ClientOverLoopback, ASignatureUnderAnotherKeyIsRefusedByThePeer) {
    auto player = m_peer.CreatePlayer();
    // The second player is created for its key alone. The id stays the first player's, so the peer
    // knows the player but the signature does not match the key it holds.
    player.creationKey = m_peer.CreatePlayer().creationKey;
    StoreIdentity(player);
    StartClient();
    Outcome outcome;

    const std::string key = Queue(GetPlayer(player.id), outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Calls() == 1; }));

    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.ErrorCode(), 401);
    EXPECT_EQ(outcome.ErrorStatus(), "Invalid request signature");
    EXPECT_EQ(StatusOf(key), integration::QueueStatus::ERROR);
    EXPECT_EQ(m_peer.RefusedCount("users"), 1);
}

TEST_F(ClientOverLoopback, IdenticalRequestsJoinIntoOneSendAndBothCallersHearInOrder) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StartClient();
    std::vector<std::pair<std::string, std::shared_ptr<ResponseObjectHandler>>> heard;
    const auto queueAs = [&](const std::string& caller) {
        // The callback runs after queueAs has returned, so it copies the caller's name; heard
        // outlives the stepping and is taken by reference.
        return m_server->QueueRequest(
            GetPlayer(player.id), caller, nullptr,
            [&heard, caller](std::shared_ptr<ResponseObjectHandler> answer) { heard.emplace_back(caller, answer); },
            nullptr, 0, -1.0f);
    };

    // Both calls come before the first step, so the second finds the first still unanswered and
    // gets its key back.
    const std::string firstKey = queueAs("creator");
    const std::string secondKey = queueAs("joiner");
    ASSERT_TRUE(StepUntil([&] { return heard.size() == 2; }));

    EXPECT_EQ(firstKey, secondKey);
    EXPECT_EQ(heard[0].first, "creator");
    EXPECT_EQ(heard[1].first, "joiner");
    EXPECT_EQ(heard[0].second, heard[1].second) << "one answer for both";
    EXPECT_EQ(m_peer.RequestCount("users"), 2) << "the creation and one send";
}

TEST_F(ClientOverLoopback, AFreshCachedAnswerIsServedWithoutARequest) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StartClient();
    Outcome first;
    // The last argument is how long an answer stays fresh, in milliseconds: 60'000 outlasts the
    // two seconds stepped below.
    Queue(GetPlayer(player.id), first, 60'000);
    ASSERT_TRUE(StepUntil([&] { return first.Calls() == 1; }));
    ASSERT_EQ(first.finished.size(), 1u);

    Outcome again;
    Queue(GetPlayer(player.id), again, 60'000);
    EXPECT_EQ(again.finished.size(), 1u) << "answered at once, inside the call";
    EXPECT_EQ(again.finished[0], first.finished[0]);
    // Gives a late refresh or a second callback time to show up in the counts below.
    StepSeconds(2.0f);

    EXPECT_EQ(again.Calls(), 1u);
    EXPECT_TRUE(again.cached.empty());
    EXPECT_EQ(m_peer.RequestCount("users"), 2) << "the creation and the first send only";
}

TEST_F(ClientOverLoopback, AStaleCachedAnswerGoesToTheCacheCallbackAndIsRefreshed) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StartClient();
    Outcome first;
    Queue(GetPlayer(player.id), first, 1'000);
    ASSERT_TRUE(StepUntil([&] { return first.Calls() == 1; }));
    ASSERT_EQ(first.finished.size(), 1u);
    StepSeconds(1.5f);

    Outcome again;
    Queue(GetPlayer(player.id), again, 1'000);
    ASSERT_EQ(again.cached.size(), 1u) << "the stale answer, at once";
    EXPECT_EQ(again.cached[0], first.finished[0]);
    EXPECT_TRUE(again.finished.empty());
    // Calls leaves out the answer given to the cache callback, so this waits for the refresh. The
    // 1.5 seconds stepped earlier had outrun the 1'000 ms of freshness.
    ASSERT_TRUE(StepUntil([&] { return again.Calls() == 1; }));

    ASSERT_EQ(again.finished.size(), 1u);
    EXPECT_NE(again.finished[0], first.finished[0]) << "a new answer from the peer";
    EXPECT_GT(again.finished[0]->GetCreationTime(), first.finished[0]->GetCreationTime());
    EXPECT_EQ(m_peer.RequestCount("users"), 3);
}

TEST_F(ClientOverLoopback, TheCreatedIdentitySurvivesARestartOfTheClient) {
    StartClient();
    auto create = MakeRequest("POST", "users");
    create->forceDoRequest = true;
    create->unAuthPayload = JsonTable{{"locale", "en"}, {"vendor_id", "vendor-1"}};
    Outcome created;
    // What the player requests' creation hook does with the answer.
    m_server->QueueRequest(
        create, "", [&](const JsonTable& error) { created.errors.push_back(error); },
        [&](std::shared_ptr<ResponseObjectHandler> answer) {
            // Saved before the answer is recorded, so once Calls reaches 1 the auth details read
            // below are already in place.
            m_server->SaveNewPlayerCreatedAuthDetails(answer);
            created.finished.push_back(answer);
        },
        nullptr, 0, -1.0f);
    ASSERT_TRUE(StepUntil([&] { return created.Calls() == 1; }));
    ASSERT_EQ(created.finished.size(), 1u) << created.ErrorStatus();
    const std::string playerId = m_server->GetAuthDetails().authPlayerId;
    ASSERT_FALSE(playerId.empty());
    ASSERT_EQ(created.finished[0]->GetObjectId(), playerId);

    // The order matters: the old client is let go, the preferences are written, and the stores are
    // reopened before the new client starts, so it has to find the identity in storage.
    m_server.reset();
    platform::PlayerPrefs::Save();
    OpenStores();
    Server& restarted = StartClient();

    EXPECT_EQ(restarted.GetAuthDetails().authPlayerId, playerId);
    EXPECT_FALSE(restarted.GetAuthDetails().authCreationKey.empty());
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(AuthDetails::AUTH_CREATION_KEY)) << "the key is kept as a secret";
    Outcome got;
    // A key that is merely present proves little; this request shows that the reloaded one still
    // signs as the peer expects.
    Queue(GetPlayer(playerId), got);
    ASSERT_TRUE(StepUntil([&] { return got.Calls() == 1; }));
    EXPECT_EQ(got.finished.size(), 1u) << got.ErrorStatus();
    EXPECT_EQ(m_peer.RefusedCount("users"), 0);
}

}  // namespace
