// The level list fetched from the local peer serving its shipped data: the
// answer replaces the shipped cache's list, in the order object's order.
#include <memory>

#include "content/configs/CacheSnapshot.h"
#include "core/facade/Brolvane.h"
#include "game/bindings/GameServerInterface.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/server/LevelRequest.h"
#include "game/server/ServerLevelData.h"
#include "platform/objects/GameObject.h"
#include "tests/integration/LoopbackClient.h"

namespace {

constexpr int64_t PEER_UPDATED_ON = 1767312000000;

class LevelListOverLoopback : public integration::LoopbackClient {
protected:
    LevelListOverLoopback() : LoopbackClient(ShippedData()) { Content::CacheSnapshot::Register(); }
};

TEST_F(LevelListOverLoopback, TheFetchedListReplacesTheShippedOneInPlayOrder) {
    StoreIdentity(m_peer.CreatePlayer());
    auto& serverInterface = platform::GameObject::Create("Bootstrap").AddComponent<GameServerInterface>();
    StartClient(platform::Ref<GameServerInterface>(serverInterface));
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);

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
