// The player handler against the local peer: a new installation creates its
// player, a push token from the broadcast relay reaches the player's record,
// and after a restart on the same data folder the saved player is fetched.
// The player's creation is recorded with the facts the device reports.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/facade/Brolvane.h"
#include "platform/device/DeviceMemory.h"
#include "platform/objects/GameObject.h"
#include "platform/device/Native.h"
#include "platform/ui/Screen.h"
#include "server/events/ServerEvents.h"
#include "server/player/Player.h"
#include "server/player/PlayerHandler.h"
#include "tests/analytics/RecordingProvider.h"
#include "tests/integration/LoopbackClient.h"

namespace {

using integration::LoopbackClient;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Events::ServerEvents;
using TBServer::Player::PlayerHandler;
using TBServer::Requests::Player;
using Relay = TBCore::Utils::AppDelegateLoudspeaker;

// Runs the handler on a real client against the peer and watches it through the events it raises.
// The constructor subscribes to the new-player and got-player events and keeps what arrives in two
// lists, and the tests step the client until a list has the size they expect. Boot must come first
// in a test, because it makes the client and the handler that the other steps use. The event lists
// and the peer's log survive Restart, so counts after it cover both runs. What was sent is judged
// afterwards from the peer's log through ReceivedWith.
class PlayerOverLoopback : public LoopbackClient {
protected:
    // Subscribing here, ahead of Boot, means that an event raised during the first start-up is
    // already caught.
    PlayerOverLoopback() {
        m_subscriptions.push_back(ServerEvents::NewPlayer.Subscribe([this](std::shared_ptr<Player> player) {
            m_newPlayers.push_back(player);
        }));
        m_subscriptions.push_back(ServerEvents::GotPlayer.Subscribe([this](std::shared_ptr<Player> player) {
            m_gotPlayers.push_back(player);
        }));
        // Native::SendMessage finds its target by object name, so the relay has to sit on an
        // object of this name before a test sends it a notification.
        platform::GameObject::Create(Relay::OBJECT_NAME).AddComponent<Relay>();
    }

    // The client, then the handler, as start-up brings them up.
    void Boot() {
        StartClient();
        // Repeated on each boot so that the facade refers to the client just started, and done
        // before the handler is made.
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_handler = std::make_shared<PlayerHandler>();
        m_handler->Initialise(m_server, {}, nullptr);
    }

    // The handler and client go; preferences and secrets are read again
    // from the data folder's files.
    void Restart() {
        // The handler was initialised with the client, so it is let go first.
        m_handler.reset();
        m_server.reset();
        // Preferences still held in memory have to be on disk before OpenStores reads the files
        // again, or the restarted client could miss the identity of its player.
        platform::PlayerPrefs::Save();
        OpenStores();
        Boot();
    }

    // Both analytics hubs on the facade, the typed one writing into m_journal.
    void PublishAnalytics() {
        // Call this before Boot: the creation is recorded while the client runs, and a provider
        // registered later would miss it. Only the typed hub gets a provider, so the journal shows
        // its calls alone.
        auto named = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
        named->Initialize(std::nullopt);
        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        schemas->RegisterProvider(std::make_unique<analyticstest::RecordingProvider>(m_journal, "records"));
        TBCore::Brolvane::InitialiseAnalyticsBrolvane(named, schemas);
    }

    // The peer's log of one request, by method.
    std::vector<JsonTable> ReceivedWith(const std::string& method) const {
        // Entries are copied in the order the peer logged them, and one without a method is passed
        // over.
        std::vector<JsonTable> found;
        for (const JsonValue& entry : m_peer.Received()) {
            const JsonValue* sentMethod = entry.Find("method");
            if (sentMethod != nullptr && *sentMethod == JsonValue(method)) found.push_back(*entry.AsTable());
        }
        return found;
    }

    std::shared_ptr<PlayerHandler> m_handler;
    std::vector<std::shared_ptr<Player>> m_newPlayers;
    std::vector<std::shared_ptr<Player>> m_gotPlayers;
    // Keeps the handles that Subscribe returned for as long as the fixture lives. Being declared
    // after the two lists, they are destroyed before the lists their callbacks write to.
    std::vector<TBCore::Events::Subscription> m_subscriptions;
    analyticstest::Journal m_journal;
};

TEST_F(PlayerOverLoopback, ANewInstallationCreatesItsPlayerAndFetchesItAfterARestart) {
    Boot();
    // The wait is asserted because the lines below index the list, which would be out of range if
    // no player had arrived.
    ASSERT_TRUE(StepUntil([&] { return m_newPlayers.size() == 1; }));
    ASSERT_NE(m_newPlayers[0], nullptr);
    // Taken as a copy, since Restart replaces m_server and the id is compared with the fetched
    // player afterwards.
    const std::string playerId = m_server->GetAuthDetails().authPlayerId;
    ASSERT_FALSE(playerId.empty());
    EXPECT_EQ(m_newPlayers[0]->objectID, playerId);
    EXPECT_FALSE(m_server->GetAuthDetails().authCreationKey.empty());
    EXPECT_EQ(m_newPlayers[0]->playerType, Player::REGULAR_PLAYER);

    // The token travels from the relay to the handler, which sends it to the peer in a PUT; the
    // updated player then comes back as the first got-player event.
    platform::Native::SendMessage(Relay::OBJECT_NAME,
                                  "_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification", "push-1");
    ASSERT_TRUE(StepUntil([&] { return m_gotPlayers.size() == 1; }));
    ASSERT_NE(m_gotPlayers[0], nullptr);
    EXPECT_EQ(m_gotPlayers[0]->pushNotificationToken, "push-1");

    Restart();
    // The list still holds the player from the push update, so the fetch after the restart makes
    // it two.
    ASSERT_TRUE(StepUntil([&] { return m_gotPlayers.size() == 2; }));
    EXPECT_EQ(m_newPlayers.size(), 1u) << "the player is created once per installation";
    ASSERT_NE(m_gotPlayers[1], nullptr);
    EXPECT_EQ(m_gotPlayers[1]->objectID, playerId);
    EXPECT_EQ(m_gotPlayers[1]->pushNotificationToken, "push-1") << "the peer kept the update";
    // Compares pointers: the handler holds the very object it announced, not an equal copy.
    EXPECT_EQ(m_handler->GetPlayer(), m_gotPlayers[1]);

    const std::vector<JsonTable> created = ReceivedWith("POST");
    ASSERT_EQ(created.size(), 1u);
    // The creation goes out unsigned, as the client has no player and no creation key until the
    // answer arrives.
    EXPECT_EQ(*created[0].Find("signed"), JsonValue(false));
    const std::vector<JsonTable> updates = ReceivedWith("PUT");
    ASSERT_EQ(updates.size(), 1u);
    // The update is addressed to the player in its path, and its arguments are the usual limit and
    // sort order plus the token.
    EXPECT_EQ(*updates[0].Find("path"), JsonValue("users/" + playerId));
    EXPECT_EQ(*updates[0].Find("args"),
              JsonValue(JsonTable{{"limit", 1000}, {"sort_by", "new"}, {"push_notification_token", "push-1"}}));
    const std::vector<JsonTable> fetches = ReceivedWith("GET");
    // Only the second run fetches. The first one got its player from the creation's answer.
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(*fetches[0].Find("player"), JsonValue(playerId));
    EXPECT_EQ(*fetches[0].Find("args")->Find("player_ids"), JsonValue(JsonList{JsonValue(playerId)}));
    EXPECT_EQ(m_peer.RefusedCount("users"), 0);
}

TEST_F(PlayerOverLoopback, TheCreationIsRecordedWithTheDevicesScreenAndMemory) {
    // The device facts are set before Boot because the record is built when the player is created.
    platform::Screen::SetResolution(1600, 2560);
    platform::Screen::SetDpi(320.0f);
    platform::DeviceMemory::SetSystemMemorySize(6144);
    PublishAnalytics();
    Boot();
    ASSERT_TRUE(StepUntil([&] { return m_newPlayers.size() == 1; }));

    // Exactly one call is expected, which also makes the index 0 below valid.
    ASSERT_EQ(m_journal.What(), (std::vector<std::string>{"log player_created"}));
    const JsonTable& record = m_journal.calls[0].record;
    // The screen size is the diagonal in inches: the square root of 1600² + 2560² is about 3018.9
    // pixels, and divided by 320 dpi that gives about 9.43. It is computed in float because the
    // record is compared for equality, with no tolerance.
    const float diagonal = std::sqrt(1600.0f * 1600.0f + 2560.0f * 2560.0f) / 320.0f;
    const std::vector<std::pair<std::string, JsonValue>> expected = {
        {"game_device_screen_width", int32_t{1600}},
        {"game_device_screen_height", int32_t{2560}},
        {"game_device_screen_dpi", 320.0f},
        {"game_device_system_memory", int32_t{6144}},
        {"game_device_screen_size", diagonal},
        {"game_device_type", "TABLET"},
    };
    // Only the listed keys are checked, so the record may hold others.
    for (const auto& [key, value] : expected) {
        const JsonValue* written = record.Find(key);
        ASSERT_NE(written, nullptr) << key;
        EXPECT_EQ(*written, value) << key;
    }
}

}  // namespace
