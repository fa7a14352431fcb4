// The back-end client as start-up makes it: published behind the facade,
// reached through ServerAccess, and told about pauses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/ServerAccess.h"
#include "platform/frame/Engine.h"
#include "platform/detail/ReplaceQueue.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/Files.h"
#include "platform/objects/SceneManager.h"
#include "platform/device/SystemUrl.h"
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

    // Start-up sends requests of its own (the player's fetch among them):
    // each path gets its reply here, any other an empty answer.
    void AnswerEveryPathWith(std::map<std::string, Reply> replies) {
        m_transport->SetResponder([replies = std::move(replies)](const platform::WebRequest& sent) {
            const std::string path = PathOf(sent);
            auto found = replies.find(path);
            return found != replies.end() ? found->second : Ok(JsonTable{{"hits", JsonTable{}}, {"order", JsonList{}}});
        });
    }
    int SentTo(const std::string& path) const {
        int count = 0;
        for (const platform::WebRequest& sent : m_transport->GetSentRequests()) count += PathOf(sent) == path ? 1 : 0;
        return count;
    }
    static std::string PathOf(const platform::WebRequest& sent) {
        const std::string url = sent.url.substr(0, sent.url.find('?'));
        return url.substr(std::string(BASE).size());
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
    // Only the player's creation goes out before the player exists.
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().method, "POST");
    EXPECT_EQ(LastSent().url, std::string(BASE) + "users");
}

// "purse" is asked for by no service of the start-up, so only these requests go there.
TEST_F(ServerStartUp, RequestsThroughTheFacadeAreSentAndAPauseSendsAtOnce) {
    StorePlayer();
    Boot();
    Brolvane::ServerAccess& server = *Brolvane::Server();
    EXPECT_TRUE(server.GetHasAuthPlayer());
    EXPECT_EQ(server.GetPlayerID(), PLAYER_ID);

    AnswerEveryPathWith({});
    Calls calls;
    server.AddRequest(MakeRequest("purse"), "g", calls.Error(), calls.Finished(), calls.Cache(), 0, -1.0f);
    platform::Engine::Pause(true);
    EXPECT_EQ(SentTo("purse"), 1);
    server.WriteOutCache();
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
}

// Callers of the facade drop what the cache file took over (uploaded pages,
// cleared queues), so its write is synced and in place when it returns,
// even while the files' writer thread is slow to get to it.
TEST_F(ServerStartUp, TheFacadesCacheWriteIsInPlaceWhenItReturns) {
    StorePlayer();
    Boot();
    const std::string data = platform::Files::PersistentDataPath();
    platform::Files::FinishBackgroundWrites();
    platform::detail::ReplaceQueue::HoldForTests(true);
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        platform::detail::ReplaceQueue::HoldForTests(false);
    });
    const bool written = Brolvane::Server()->WriteOutCache();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) left.push_back(name);
    }
    release.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(left, std::vector<std::string>{}) << "the write still waited for its rename";
}

TEST_F(ServerStartUp, OnlyTheFirstVersionErrorShowsTheForcedUpgradePopUp) {
    StorePlayer();
    Boot();
    AnswerEveryPathWith({{"purse", Reply::Answer(426, "")}, {"wallet", Reply::Answer(426, "").After(0.1f)}});
    Calls first;
    Calls second;
    Brolvane::ServerAccess& server = *Brolvane::Server();
    server.AddRequest(MakeRequest("purse"), "g", first.Error(), first.Finished(), first.Cache(), 0, -1.0f);
    server.AddRequest(MakeRequest("wallet"), "g", second.Error(), second.Finished(), second.Cache(), 0, -1.0f);

    ASSERT_TRUE(Until([&] { return second.errors == 1; }));
    // Start-up may show pop-ups of its own (the consent question); one of them is the upgrade.
    EXPECT_EQ(platform::FindObjectsOfType<TBServer::UI::PopupForceUpgrade>().size(), 1u);
    auto* popUp = platform::FindObjectOfType<TBServer::UI::PopupForceUpgrade>();
    ASSERT_NE(popUp, nullptr);
    popUp->OnUpgradePressed();
    EXPECT_FALSE(popUp->IsClosing());
    EXPECT_EQ(platform::SystemUrl::GetOpened(),
              std::vector<std::string>{"market://details?id=com.quillhaven.trains"});
    // The answer that came while the queue was stopped was decoded instead.
    EXPECT_EQ(second.errorTables[0], (JsonTable{{"code", 426}, {"status", "HTTP/1.1 426"}}));
    EXPECT_EQ(first.Total(), 0);
}

}  // namespace
}  // namespace queuetest
