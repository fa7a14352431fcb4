// The player handler over the scripted transport: the player is created on a
// new installation and fetched once it has an id; the events come in order;
// a changed push token or advertising id goes back to the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/facade/Brolvane.h"
#include "core/savedata/SaveDataManager.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "core/utils/hashes/Encryption.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/Device.h"
#include "platform/device/Native.h"
#include "platform/web/UrlEscape.h"
#include "server/clientab/ClientABTestSystem.h"
#include "server/events/ServerEvents.h"
#include "server/player/Player.h"
#include "server/player/PlayerHandler.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/SchemaRecordList.h"

namespace queuetest {
namespace {

using TBCore::Brolvane;
using TBServer::Events::ServerEvents;
using TBServer::Player::PlayerHandler;
using TBServer::Requests::Player;

// Both differ from the fixture's PLAYER_ID and CREATION_KEY, so an assertion can tell an identity
// the back end has just handed out from one that was in storage before.
constexpr const char* NEW_PLAYER_ID = "new-player-1";
constexpr const char* NEW_CREATION_KEY = "new-signing-key";

std::string PercentDecode(const std::string& text) {
    return platform::web::PercentUnescape(text).value();
}

// A text that does not parse and one that parses to something other than a table both come back as
// an empty table, so callers look up keys without a separate error path.
JsonTable Decoded(const std::string& text) {
    bool success = false;
    JsonValue value = JSON::JsonDecode(text, success);
    return success && value.IsTable() ? *value.AsTable() : JsonTable{};
}

// The payload a request carried: the JSON body, or the query of a GET.
JsonTable PayloadOf(const platform::WebRequest& sent) {
    if (sent.method != "GET") return Decoded(sent.body);
    JsonTable payload;
    // The payload of a GET travels in the URL, so everything after the question mark is split into
    // pairs below.
    const std::string query = sent.url.substr(sent.url.find('?') + 1);
    size_t start = 0;
    while (start < query.size()) {
        // The last pair has no '&' after it; the minimum turns npos into the end of the text. For
        // "a=1&b=2" the pairs end at 3 and 7, and start then becomes 8, which ends the loop.
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // Unescaping comes after the split: an escaped '&' or '=' inside the JSON of request_data
        // would otherwise cut the pair in the wrong place. The values stay texts here, even those
        // that look like numbers.
        payload.Set(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return payload;
}

// The signed arguments of a request.
JsonTable ArgsOf(const platform::WebRequest& sent) {
    // The arguments lie two decodings deep: the payload holds request_data as a JSON text, and
    // that text holds the table "args". A level that is absent or of another type gives an empty
    // table. Numbers inside args keep their type, which is why tests can compare limit with 1000.
    const JsonTable payload = PayloadOf(sent);
    const JsonValue* requestData = payload.Find("request_data");
    if (requestData == nullptr || !requestData->IsString()) return {};
    const JsonTable decoded = Decoded(*requestData->AsString());
    const JsonValue* args = decoded.Find("args");
    return args != nullptr && args->IsTable() ? *args->AsTable() : JsonTable{};
}

JsonTable PlayerRecord(const std::string& id, const std::string& pushToken = "",
                       const std::string& advertisingId = "") {
    // The token and the advertising id are present even when empty, because FakeUsers takes over
    // an update's value only for a key the record already has. The updated_on given here is
    // replaced before the first answer.
    return JsonTable{{"object_id", id},
                     {"object_type", "player"},
                     {"updated_on", int64_t{1}},
                     {"country", "AT"},
                     {"push_notification_token", pushToken},
                     {"advertising_id", advertisingId},
                     {"player_type", Player::REGULAR_PLAYER},
                     {"acquisition", JsonList{JsonValue(JsonTable{{"source", "store"}, {"campaign", "spring"}})}}};
}

JsonTable Resources(const JsonTable& hit) {
    // The hit must carry a text object_id, which is read unchecked. The same id keys the hit and
    // fills the order list.
    const std::string id = *hit.Find("object_id")->AsString();
    return JsonTable{{"hits", JsonTable{{id, hit}}}, {"order", JsonList{JsonValue(id)}}};
}

// A back end with one player record: creation answers it with a creation
// key and the player's segments, fetches answer it, updates change its
// texts and answer it.
class FakeUsers {
public:
    // The record is the fake's own copy, so updates accumulate in it for the whole test.
    explicit FakeUsers(JsonTable record) : m_record(std::move(record)) {}

    Reply Answer(const platform::WebRequest& sent) {
        // Each request raises the time stamp, so the first answer carries 2 and the next 3. A
        // document with an unchanged stamp does not count as newer than a held copy, so an
        // update's answer needs a later one.
        m_record.Set("updated_on", ++m_version);
        JsonTable resources = Resources(m_record);
        if (sent.method == "POST") {
            resources.Set("creation_key", NEW_CREATION_KEY);
            resources.Set("extra_data", JsonTable{{"segment_ids", JsonList{JsonValue("whales"), JsonValue("new")}}});
            // The transport's status is 200 while the back end's own status, 201, sits inside the
            // envelope. The qualified name is needed because this member function hides the free
            // Answer.
            return Reply::Answer(200, queuetest::Answer(201, resources, "Created"));
        }
        if (sent.method == "PUT") {
            // The arguments of an update also carry limit and sort_by. Neither is a key of the
            // record, so the Contains check keeps them out of it.
            for (const auto& [key, value] : ArgsOf(sent)) {
                if (m_record.Contains(key) && value.IsString()) m_record.Set(key, value);
            }
            // The table built above copied the record before the change, so the answer is built
            // again from the updated one.
            return Reply::Answer(200, queuetest::Answer(203, Resources(m_record), "Updated"));
        }
        return Reply::Answer(200, queuetest::Answer(200, resources));
    }

private:
    JsonTable m_record;
    int64_t m_version = 1;
};

class PlayerHandlerTest : public QueueTest {
protected:
    PlayerHandlerTest() {
        // The creation test expects this language and country back as "de_AT" in the payload's
        // locale.
        platform::Device::SetLocale({"de", "AT"});
        m_store->Initialise(nullptr);
        // The identity is read from the server while the event runs, not afterwards, so the
        // recorded text shows what a listener would find at that moment. Subscribing in the
        // constructor puts the listeners in place before Boot can cause a request.
        m_subscriptions.push_back(ServerEvents::NewPlayer.Subscribe([this](std::shared_ptr<Player> player) {
            m_events.push_back("NewPlayer:" + IdOf(player) + ":" + m_server->GetAuthDetails().authPlayerId + ":" +
                               m_server->GetAuthDetails().authCreationKey);
        }));
        m_subscriptions.push_back(ServerEvents::GotPlayer.Subscribe(
            [this](std::shared_ptr<Player> player) { m_events.push_back("GotPlayer:" + IdOf(player)); }));
        m_subscriptions.push_back(
            ServerEvents::ExtraData.Subscribe([this](const JsonTable&) { m_events.push_back("ExtraData"); }));
    }

    // Start-up's order: the client, then the handler, both on the facade.
    void Boot(bool withPlayer, JsonTable record, std::shared_ptr<const ClientABTestScriptable> tests = nullptr) {
        // The responder dereferences m_users, so the back end has to exist before a request can
        // reach it.
        m_users = std::make_unique<FakeUsers>(std::move(record));
        m_transport->SetResponder([this](const platform::WebRequest& sent) { return m_users->Answer(sent); });
        platform::GameObject& devices = platform::GameObject::Create(TBCore::Utils::DeviceSettingsManager::OBJECT_NAME);
        platform::Ref<TBCore::Utils::DeviceSettingsManager> deviceSettings(
            &devices.AddComponent<TBCore::Utils::DeviceSettingsManager>());
        Brolvane::InitialiseCoreBrolvane(m_store, nullptr, deviceSettings, nullptr, nullptr, nullptr, {});
        auto clientAB = std::make_shared<TBServer::ClientAB::ClientABTestSystem>();
        // Start sets m_interface and m_server, which the following lines use. The tests go onto
        // the interface before the A/B system is initialised from it; null means there are none.
        Start(withPlayer);
        m_interface->SetClientAB(std::move(tests));
        clientAB->Initialise(m_interface.Get());
        m_handler->Initialise(m_server, deviceSettings, clientAB);
        Brolvane::InitialiseServerBrolvane(m_server, clientAB, m_handler);
    }

    // Both analytics hubs on the facade, the typed one writing into m_records.
    void PublishAnalytics() {
        // Call this before Boot, so that both hubs are on the facade when the player's answer
        // arrives.
        m_analyticsHandler->Initialize(std::nullopt);
        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        schemas->RegisterProvider(std::make_unique<testsupport::SchemaRecordList>(m_records));
        Brolvane::InitialiseAnalyticsBrolvane(m_analyticsHandler, schemas);
    }

    bool UntilEvents(size_t count) {
        // Waits for at least this many events. A test that must rule out further ones compares the
        // whole list or steps on for a while.
        return Until([&] { return m_events.size() >= count; });
    }
    // Searches everything sent since the test began, so an unchanged size after a further step
    // means that nothing new went out.
    std::vector<platform::WebRequest> SentWith(const std::string& method) const {
        std::vector<platform::WebRequest> found;
        for (const platform::WebRequest& sent : m_transport->GetSentRequests()) {
            if (sent.method == method) found.push_back(sent);
        }
        return found;
    }
    // "none" stands for a null player and "?" for a player without an id, which keeps the two
    // apart in the event texts.
    static std::string IdOf(const std::shared_ptr<Player>& player) {
        return player == nullptr ? "none" : player->objectID.value_or("?");
    }

    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<PlayerHandler> m_handler = std::make_shared<PlayerHandler>();
    std::unique_ptr<FakeUsers> m_users;
    // One text per event in the order the callbacks ran, each starting with the event's name.
    // Declared before the subscriptions, so it is destroyed after them.
    std::vector<std::string> m_events;
    std::vector<TBCore::Events::Subscription> m_subscriptions;
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> m_analyticsHandler =
        std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    std::vector<JsonTable> m_records;
};

TEST_F(PlayerHandlerTest, ANewInstallationCreatesThePlayerAndSavesItBeforeTellingAnyone) {
    auto tests = std::make_shared<ClientABTestScriptable>();
    TBServer::ClientAB::ClientABTest colours;
    colours.vantrelID = "colours";
    // With a single group the outcome is fixed. The payload names it by the letter "A", not by
    // "red".
    colours.groups = {{"red", 1.0f}};
    tests->clientABTests.push_back(colours);
    PublishAnalytics();
    Boot(false, PlayerRecord(NEW_PLAYER_ID), tests);

    ASSERT_TRUE(UntilEvents(2));
    // One answer raises both events, the extra data first. The second text repeats the id and ends
    // in the key, so the identity was complete before NewPlayer was raised.
    EXPECT_EQ(m_events, (std::vector<std::string>{"ExtraData", std::string("NewPlayer:") + NEW_PLAYER_ID + ":" +
                                                                   NEW_PLAYER_ID + ":" + NEW_CREATION_KEY}));
    ASSERT_EQ(Sent(), 1u);
    const platform::WebRequest sent = LastSent();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, std::string(BASE) + "users");
    const JsonTable payload = PayloadOf(sent);
    // The device's language code, as its settings plugin gives it.
    EXPECT_EQ(*payload.Find("locale"), JsonValue("de_AT"));
    EXPECT_EQ(*payload.Find("client_ab_groups"), JsonValue(JsonTable{{"colours", "A"}}));
    ASSERT_TRUE(payload.Find("vendor_id")->IsString());
    EXPECT_FALSE(payload.Find("vendor_id")->AsString()->empty());
    // The signing key arrives only with this request's answer, so there is nothing to sign the
    // creation with.
    EXPECT_FALSE(payload.Contains("request_data_hash"));
    EXPECT_EQ(ArgsOf(sent), JsonTable{}) << "the creation carries no options";

    ASSERT_NE(m_handler->GetPlayer(), nullptr);
    EXPECT_EQ(m_handler->GetPlayer()->country, "AT");
    ASSERT_TRUE(m_handler->GetPlayer()->acquisition.has_value());
    ASSERT_EQ(m_handler->GetPlayer()->acquisition->size(), 1u);
    EXPECT_EQ((*m_handler->GetPlayer()->acquisition)[0]->campaign, "spring");
    EXPECT_EQ(m_handler->GetSegmentIDs(), (std::vector<std::string>{"whales", "new"}));
    // The stored id is what makes the next start fetch this player instead of creating another;
    // StorePlayer writes the same entry.
    EXPECT_EQ(platform::PlayerPrefs::GetString("authPlayerId", ""), NEW_PLAYER_ID);

    // Analytics learn the player and its segments, known from the same answer.
    EXPECT_EQ(m_analyticsHandler->GetUserId(), NEW_PLAYER_ID);
    ASSERT_EQ(m_records.size(), 1u);
    EXPECT_EQ(*m_records[0].Find("event_info_type"), JsonValue("player_created"));
    EXPECT_EQ(*m_records[0].Find("game_device_country"), JsonValue("AT"));
    EXPECT_EQ(*m_records[0].Find("game_segment_id"), JsonValue("whales,new"));
}

TEST_F(PlayerHandlerTest, WithoutAnyTestTheCreationSendsNoGroups) {
    Boot(false, PlayerRecord(NEW_PLAYER_ID));
    ASSERT_TRUE(UntilEvents(2));
    // Without tests the key is left out altogether, not sent with an empty table.
    EXPECT_FALSE(PayloadOf(LastSent()).Contains("client_ab_groups"));
}

TEST_F(PlayerHandlerTest, AStoredPlayerIsFetchedByItsId) {
    Boot(true, PlayerRecord(PLAYER_ID));

    // One event is enough here: the fake adds extra_data to creations only, so a fetch raises no
    // ExtraData.
    ASSERT_TRUE(UntilEvents(1));
    EXPECT_EQ(m_events, (std::vector<std::string>{std::string("GotPlayer:") + PLAYER_ID}));
    ASSERT_EQ(Sent(), 1u);
    const platform::WebRequest sent = LastSent();
    EXPECT_EQ(sent.method, "GET");
    // The arguments of a GET follow the question mark, so the address is compared up to there.
    EXPECT_EQ(sent.url.substr(0, sent.url.find('?')), std::string(BASE) + "users/" + PLAYER_ID);
    EXPECT_EQ(ArgsOf(sent),
              (JsonTable{{"limit", 1000}, {"sort_by", "new"}, {"player_ids", JsonList{JsonValue(PLAYER_ID)}}}));
    EXPECT_EQ(IdOf(m_handler->GetPlayer()), PLAYER_ID);
}

TEST_F(PlayerHandlerTest, AFailedCreationRaisesNothingAndKeepsNoIdentity) {
    // A queued reply goes before the responder's.
    m_transport->QueueReply(Reply::Answer(200, Answer(404, std::nullopt, "Not found")));
    Boot(false, PlayerRecord(NEW_PLAYER_ID));
    ASSERT_TRUE(Until([&] { return Sent() > 0; }));
    // A repeated creation would now reach the responder, succeed and fill m_events, so these
    // seconds also show that the failed one is not sent again.
    m_engine.StepSeconds(3.0f);

    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(m_handler->GetPlayer(), nullptr);
    EXPECT_TRUE(m_server->GetAuthDetails().authPlayerId.empty());
}

TEST_F(PlayerHandlerTest, ACreationAnswerWithoutAPlayerStillTellsThatThePlayerExists) {
    // The hit is a plain document, so no player can be read from the answer, yet the id and the
    // creation key are still kept and announced.
    JsonTable thing{{"object_id", NEW_PLAYER_ID}, {"object_type", THING_TYPE}};
    Boot(false, thing);

    ASSERT_TRUE(UntilEvents(2));
    EXPECT_EQ(m_events.back(), std::string("NewPlayer:none:") + NEW_PLAYER_ID + ":" + NEW_CREATION_KEY);
    EXPECT_EQ(m_handler->GetPlayer(), nullptr);
    EXPECT_EQ(platform::AdvertisingId::GetRequestCount(), 0) << "asked only once a player record is held";
}

TEST_F(PlayerHandlerTest, TheHashedAdvertisingIdIsSentOnceAndOnlyWhenTrackingIsAllowed) {
    platform::AdvertisingId::SetAnswer({"ab12-cd34", true, ""});
    // The device reports the id in lower case, and the expected hash is of its upper-case form.
    const std::string hashed = TBCore::Utils::Encryption::CalculateMD5Hash("AB12-CD34");
    Boot(true, PlayerRecord(PLAYER_ID));

    // The record starts with an empty advertising id, so the hash differs from it and an update
    // follows the fetch.
    ASSERT_TRUE(UntilEvents(2)) << "the fetch, then the update's answer";
    const std::vector<platform::WebRequest> updates = SentWith("PUT");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].url.substr(0, updates[0].url.find('?')), std::string(BASE) + "users/" + PLAYER_ID);
    EXPECT_EQ(ArgsOf(updates[0]), (JsonTable{{"limit", 1000}, {"sort_by", "new"}, {"advertising_id", hashed}}));
    EXPECT_EQ(m_handler->GetPlayer()->advertisingID, hashed);
    EXPECT_EQ(platform::AdvertisingId::GetRequestCount(), 1) << "once per process, not per record";

    // The first call brings an id whose hash the record now holds, the second a new id with
    // tracking off. Neither may cause another update.
    m_handler->GotAdvertisingIdentifier("ab12-cd34", true, "");
    m_handler->GotAdvertisingIdentifier("other-id", false, "limited by the user");
    m_engine.StepSeconds(2.0f);
    EXPECT_EQ(SentWith("PUT").size(), 1u);
}

TEST_F(PlayerHandlerTest, TrackingDisabledNeverSendsAnAdvertisingId) {
    platform::AdvertisingId::SetAnswer({"ab12-cd34", false, ""});
    Boot(true, PlayerRecord(PLAYER_ID));
    ASSERT_TRUE(UntilEvents(1));
    m_engine.StepSeconds(2.0f);
    // The device was asked once, so the missing update comes from the tracking flag and not from
    // an id that was never requested.
    EXPECT_EQ(platform::AdvertisingId::GetRequestCount(), 1);
    EXPECT_TRUE(SentWith("PUT").empty());
}

TEST_F(PlayerHandlerTest, APushTokenFromTheRelayIsSentOnlyWhenItDiffers) {
    Boot(true, PlayerRecord(PLAYER_ID, "token-1"));
    ASSERT_TRUE(UntilEvents(1));
    // SendMessage addresses its receiver by name, so the relay's object must carry exactly this
    // one.
    platform::GameObject::Create(TBCore::Utils::AppDelegateLoudspeaker::OBJECT_NAME)
        .AddComponent<TBCore::Utils::AppDelegateLoudspeaker>();
    auto broadcast = [this](const std::string& token) {
        platform::Native::SendMessage(TBCore::Utils::AppDelegateLoudspeaker::OBJECT_NAME,
                                      "_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification", token);
        // Two seconds cover about four send passes, enough for an update to leave if the token
        // caused one.
        m_engine.StepSeconds(2.0f);
    };

    broadcast("token-1");
    EXPECT_TRUE(SentWith("PUT").empty());

    broadcast("token-2");
    ASSERT_TRUE(UntilEvents(2));
    const std::vector<platform::WebRequest> updates = SentWith("PUT");
    ASSERT_EQ(updates.size(), 1u);
    // Besides the two standing arguments the update carries just the changed field. The fake
    // writes it into the record, and the answer brings it back to the handler's player.
    EXPECT_EQ(ArgsOf(updates[0]),
              (JsonTable{{"limit", 1000}, {"sort_by", "new"}, {"push_notification_token", "token-2"}}));
    EXPECT_EQ(m_events.back(), std::string("GotPlayer:") + PLAYER_ID);
    EXPECT_EQ(m_handler->GetPlayer()->pushNotificationToken, "token-2");
}

TEST_F(PlayerHandlerTest, SegmentsChangeOnlyForAListOfTexts) {
    struct Case {
        const char* name;
        JsonTable extraData;
        // An optional, because GetSegmentIDs tells an empty list from no list at all; the last
        // case expects the empty list.
        std::optional<std::vector<std::string>> expected;
    };
    const std::vector<std::string> kept{"a", "b"};
    // The cases share one handler and depend on their order: the first sets a and b, the next
    // three must leave them, the last clears them. A mixed list is refused as a whole, so "c" is
    // not taken from it.
    const Case cases[] = {
        {"a list of texts replaces them", JsonTable{{"segment_ids", JsonList{JsonValue("a"), JsonValue("b")}}}, kept},
        {"no segments leave them", JsonTable{{"other", 1}}, kept},
        {"a text leaves them", JsonTable{{"segment_ids", "c"}}, kept},
        {"a list with a number leaves them", JsonTable{{"segment_ids", JsonList{JsonValue("c"), JsonValue(1)}}}, kept},
        {"an empty list empties them", JsonTable{{"segment_ids", JsonList{}}}, std::vector<std::string>{}},
    };
    for (const Case& c : cases) {
        m_handler->UpdatePlayerSegments(c.extraData);
        EXPECT_EQ(m_handler->GetSegmentIDs(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace queuetest
