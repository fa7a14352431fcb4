// The level list fetched from the local peer serving its shipped data: the
// answer replaces the shipped cache's list, in the order object's order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/configs/CacheSnapshot.h"
#include "core/facade/Brolvane.h"
#include "game/bindings/GameServerInterface.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/server/LevelRequest.h"
#include "game/server/ServerLevelData.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Reachability.h"
#include "platform/SecretStore.h"
#include "server/server/AuthDetails.h"
#include "server/server/Server.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBServer::Server::Server;

constexpr int64_t PEER_UPDATED_ON = 1767312000000;

class LevelListOverLoopback : public ::testing::Test {
protected:
    static constexpr float FRAME_TIME = 0.05f;
    static constexpr std::chrono::seconds WALL_LIMIT{15};

    LevelListOverLoopback() {
        platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath());
        platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath());
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Server::SetBaseAddresses(m_peer.BaseUrl(), m_peer.BaseUrl());
        Content::CacheSnapshot::Register();
    }

    void StoreIdentity(const testsupport::BackendPeer::Player& player) {
        using TBServer::Server::AuthDetails;
        platform::PlayerPrefs::SetString(AuthDetails::AUTH_PLAYER_ID, player.id);
        platform::PlayerPrefs::SetString(AuthDetails::AUTH_INSTALL_ID, "install-of-" + player.id);
        platform::PlayerPrefs::SetString(AuthDetails::AUTH_GAME_EDITION_ID, "android");
        platform::SecretStore::Set(AuthDetails::AUTH_CREATION_KEY, player.creationKey);
        platform::PlayerPrefs::Save();
    }

    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 2000) {
        const auto deadline = std::chrono::steady_clock::now() + WALL_LIMIT;
        for (int frame = 0; frame < maxFrames && std::chrono::steady_clock::now() < deadline; ++frame) {
            if (predicate()) return true;
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return predicate();
    }

    static std::string ShippedData() { return std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data"; }

    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine{FRAME_TIME};
    testsupport::BackendPeer m_peer{ShippedData()};
};

TEST_F(LevelListOverLoopback, TheFetchedListReplacesTheShippedOneInPlayOrder) {
    StoreIdentity(m_peer.CreatePlayer());
    auto& serverInterface = platform::GameObject::Create("Bootstrap").AddComponent<GameServerInterface>();
    auto server = std::make_shared<Server>();
    server->Initialise(platform::Ref<GameServerInterface>(serverInterface));
    TBCore::Brolvane::InitialiseServerBrolvane(server, nullptr, nullptr);

    ServerLevelData data;
    // The shipped cache answers at once; the peer's newer copy follows.
    ASSERT_EQ(data.GetLevels()->size(), 12u);
    EXPECT_LT(data.GetLevel(0)->updatedOn, PEER_UPDATED_ON);
    const auto* list = data.GetLevels().get();
    ASSERT_TRUE(StepUntil([&data] { return data.GetLevel(0)->updatedOn == PEER_UPDATED_ON; }));

    EXPECT_EQ(m_peer.RequestCount(GameRequests::LevelRequest::ENDPOINT), 1);
    EXPECT_EQ(data.GetLevels().get(), list);
    ASSERT_EQ(data.GetLevels()->size(), 12u);
    EXPECT_EQ(data.GetLevel(0)->SceneName(), "L01");
    EXPECT_EQ(data.GetLevel(11)->SceneName(), "L12");
    EXPECT_FLOAT_EQ(data.GetLevel(4)->frictionOverride, 0.32f);
    EXPECT_EQ(ScenarioManager::Instance()->GetLevels(), data.GetLevels());
}

}  // namespace
