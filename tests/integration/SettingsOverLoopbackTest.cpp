// The settings manager against the local peer serving its shipped data: the
// fetched document replaces the built-in one, goes into the cache file, and
// a later run with no connection starts from it.
#include <memory>

#include "content/configs/GameSettingsConfig.h"
#include "core/facade/Brolvane.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/requests/GDPRServer.h"
#include "server/requests/GameSettingsRequest.h"
#include "server/server/Server.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/interface/GameSettingsScriptable.h"
#include "tests/integration/LoopbackClient.h"
#include "tests/integration/PeerAnswers.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsEvents;
using TBGameSettings::GameSettings::GameSettingsManager;
using TBServer::Server::Server;

// Must equal the updatedOn of the settings document in the peer's shipped data. The built-in
// document carries 0, so this one field tells which of the two a manager is returning.
constexpr int64_t SHIPPED_UPDATED_ON = 1767225600000;

class BuiltInDocument : public GameSettingsManager::IDelegate {
public:
    std::shared_ptr<GameSettings> GetGameSettings() override { return Content::GameSettingsConfig::Load()->gameSettings; }
};

// Counts settings updates for a whole test. GameSettingsUpdated belongs to the class and not to
// one manager, so m_updates covers both managers of the first test. The handler writes through
// this, so the subscription must not outlive the fixture.
class SettingsOverLoopback : public integration::LoopbackClient {
protected:
    SettingsOverLoopback() : LoopbackClient(ShippedData()) {
        Content::GameSettingsConfig::Register();
        m_updated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { ++m_updates; });
    }

    int m_updates = 0;

private:
    TBCore::Events::Subscription m_updated;
};

TEST_F(SettingsOverLoopback, TheFetchedDocumentIsCachedAndGovernsALaterOfflineRun) {
    StoreIdentity(m_peer.CreatePlayer());
    StartClient();
    // The manager below is handed only a delegate and no server, so the facade has to point at
    // m_server before it is initialised.
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);

    BuiltInDocument builtIn;
    GameSettingsManager manager;
    manager.Initialise(&builtIn);
    // No step has run yet, so no answer can have been taken in and the delegate's document is
    // still the one returned.
    EXPECT_EQ(manager.GetGameSettings()->updatedOn, 0);
    // Waiting for the request to end as well as for settings to exist means the counts below are
    // read after the exchange, not in the middle of it.
    ASSERT_TRUE(StepUntil([&manager] { return manager.HasSettings() && !manager.IsRequestSent(); }));
    EXPECT_EQ(manager.GetGameSettings()->updatedOn, SHIPPED_UPDATED_ON);
    EXPECT_EQ(m_updates, 1);
    EXPECT_EQ(m_peer.RequestCount("games-settings"), 1);
    platform::PlayerPrefs::Save();

    // The next run: the same data folder, no connection. Its client reads
    // the cache file, and the manager's first read takes the cached copy.
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    auto offline = std::make_shared<Server>();
    offline->Initialise({});
    std::shared_ptr<TBServer::Server::ResponseObjectHandler> cached;
    auto request = std::make_shared<TBServer::Server::Request>();
    request->endpoint = TBServer::Requests::GameSettingsRequest::ENDPOINT;
    request->cacheObjectIDs = {"settings"};
    request->cacheToDisk = true;
    // The handler stores into a local by reference. Nothing steps the client between this call and
    // the check on cached, so the cached answer has to be delivered before QueueRequest returns.
    offline->QueueRequest(request, "", nullptr, nullptr,
                          [&cached](std::shared_ptr<TBServer::Server::ResponseObjectHandler> answer) { cached = answer; },
                          0, -1.0f);
    ASSERT_NE(cached, nullptr);

    GameSettingsManager later;
    later.Initialise(&builtIn);
    // The same delegate is still in place, so a manager that ignored the cached answer would
    // return updatedOn 0 below.
    later.GetGameSettingsCache(cached);
    auto document = later.GetGameSettings();
    EXPECT_EQ(document->updatedOn, SHIPPED_UPDATED_ON);
    ASSERT_NE(document->trainSettings, nullptr);
    EXPECT_GT(document->trainSettings->friction, 0.0f);
    // Still 1 from the fetch: starting from the cached copy raises no further update event.
    EXPECT_EQ(m_updates, 1);
}

TEST_F(SettingsOverLoopback, AConsentAnswerReachesThePeerAndABadListIsRefused) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StartClient();
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);

    TBServer::Requests::GDPRServer consent;
    // The false becomes the status "refused" in the upload, and the time is passed on unchanged as
    // device_time.
    consent.UpdateGDPRAgreed("consent-v3", false, 1'700'000'000'777);
    TBCore::Utils::JsonTable upload;
    // An entry is copied only when its path matches, so a non-empty table doubles as the sign that
    // the upload arrived.
    ASSERT_TRUE(StepUntil([this, &upload] {
        for (const TBCore::Utils::JsonValue& entry : m_peer.Received()) {
            const TBCore::Utils::JsonValue* path = entry.AsTable()->Find("path");
            if (path->IsString() && *path->AsString() == "gdpr/consent") upload = *entry.AsTable();
        }
        return upload.Size() > 0;
    }));
    EXPECT_EQ(*upload.Find("method")->AsString(), "PUT");
    EXPECT_EQ(*upload.Find("path")->AsString(), "gdpr/consent");
    // This is the peer's verdict on the request, unrelated to the player's "refused" status inside
    // the body.
    EXPECT_FALSE(*upload.Find("refused")->AsBool());
    // The comparison is on the encoded text, so key order and spacing count too, as do the limit
    // and sort_by values sent along with the list.
    EXPECT_EQ(integration::EncodeJson(*upload.Find("args")->AsTable()),
              R"({"limit":1000, "sort_by":"new", "consent_list":[{"consent_id":"consent-v3", "status":"refused", )"
              R"("device_time":1700000000777}]})");

    // Only the status is out of range here. UpdateGDPRAgreed takes a yes or no and cannot produce
    // "maybe", so the payload is built by hand and sent past the consent class.
    const TBCore::Utils::JsonTable badArgs{
        {"consent_list", TBCore::Utils::JsonList{TBCore::Utils::JsonTable{{"consent_id", "v"}, {"status", "maybe"},
                                                                          {"device_time", 1}}}}};
    const auto refused = integration::SendAsClient(
        m_peer, "PUT", "gdpr/consent",
        testsupport::BackendPeer::Payload(badArgs, m_peer.BaseUrl() + "gdpr/consent", &player));
    EXPECT_EQ(refused.status, 400) << refused.body;
}

}  // namespace
