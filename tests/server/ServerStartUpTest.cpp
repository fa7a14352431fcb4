// The back-end client as start-up makes it: published behind the facade,
// reached through ServerAccess, and told about pauses.
#include <gtest/gtest.h>

#include <string>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "platform/Engine.h"
#include "platform/Lifetime.h"
#include "platform/SceneManager.h"
#include "server/ui/PopupForceUpgrade.h"
#include "tests/server/QueueFixture.h"

namespace queuetest {
namespace {

using TBCore::Brolvane;

class ServerStartUp : public QueueTest {
protected:
    void Boot() {
        RegisterContent();
        ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
        ASSERT_NE(Brolvane::Server(), nullptr);
    }
};

TEST_F(ServerStartUp, ANewInstallationHasNoPlayerAndStartsLive) {
    Boot();
    Brolvane::ServerAccess& server = *Brolvane::Server();
    EXPECT_TRUE(server.GetIsLiveEnvironment());
    EXPECT_FALSE(server.GetHasAuthPlayer());
    EXPECT_EQ(server.GetPlayerID(), "");

    Calls calls;
    const std::string key =
        server.AddRequest(MakeRequest("bank"), "g", calls.Error(), calls.Finished(), calls.Cache(), 0, -1.0f);
    EXPECT_FALSE(key.empty());
    m_engine.StepSeconds(2.0f);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(ServerStartUp, RequestsThroughTheFacadeAreSentAndAPauseSendsAtOnce) {
    StorePlayer();
    Boot();
    Brolvane::ServerAccess& server = *Brolvane::Server();
    EXPECT_TRUE(server.GetHasAuthPlayer());
    EXPECT_EQ(server.GetPlayerID(), PLAYER_ID);

    m_transport->QueueReply(Ok(JsonTable{{"hits", JsonTable{}}, {"order", JsonList{}}}));
    Calls calls;
    server.AddRequest(MakeRequest("bank"), "g", calls.Error(), calls.Finished(), calls.Cache(), 0, -1.0f);
    platform::Engine::Pause(true);
    EXPECT_EQ(Sent(), 1u);
    server.WriteOutCache();
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
}

TEST_F(ServerStartUp, OnlyTheFirstVersionErrorShowsTheForcedUpgradePopUp) {
    StorePlayer();
    Boot();
    m_transport->QueueReply(Reply::Answer(426, ""));
    m_transport->QueueReply(Reply::Answer(426, "").After(0.1f));
    Calls first;
    Calls second;
    Brolvane::ServerAccess& server = *Brolvane::Server();
    server.AddRequest(MakeRequest("bank"), "g", first.Error(), first.Finished(), first.Cache(), 0, -1.0f);
    server.AddRequest(MakeRequest("wallet"), "g", second.Error(), second.Finished(), second.Cache(), 0, -1.0f);

    ASSERT_TRUE(Until([&] { return second.errors == 1; }));
    EXPECT_EQ(TBCore::UI::PopUpBase::NumPopupsActive(), 1);
    auto* popUp = platform::FindObjectOfType<TBServer::UI::PopupForceUpgrade>();
    ASSERT_NE(popUp, nullptr);
    popUp->OnUpgradePressed();
    EXPECT_FALSE(popUp->IsClosing());
    // The answer that came while the queue was stopped was decoded instead.
    EXPECT_EQ(second.errorTables[0], (JsonTable{{"code", 426}, {"status", "HTTP/1.1 426"}}));
    EXPECT_EQ(first.Total(), 0);
}

}  // namespace
}  // namespace queuetest
