/*
 * Drives the exchange about the player: an empty saved id leads to a creation, any other to a
 * fetch, and both answers pass through SetPlayer, which keeps the record. The first record kept
 * also starts the run's one request for the advertising id. Push tokens and advertising ids are
 * then compared with that record and sent only when they differ, and the answer to such an update
 * comes back through HandlePlayer. Segment ids travel apart from this, through the extra-data
 * event.
 */
#include "server/player/PlayerHandler.h"

#include <utility>

#include "analytics/schemas/PlayerCreatedSchema.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/utils/hashes/Encryption.h"
#include "platform/device/AdvertisingId.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/clientab/ClientABTestSystem.h"
#include "server/events/ServerEvents.h"
#include "server/player/Player.h"
#include "server/requests/GDPRConsentRecord.h"
#include "server/server/Server.h"
#include "settings/gdpr/GDPRManager.h"

namespace TBServer::Player {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// ASCII only, whatever the C locale: advertising identifiers are GUIDs.
std::string ToUpperAscii(std::string text) {
    // Moves only a to z: 'c' is 99, and 99 - 97 + 65 gives 67, 'C'. Digits and hyphens stay as
    // they are.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

PlayerHandler::PlayerHandler() = default;
PlayerHandler::~PlayerHandler() = default;

void PlayerHandler::Initialise(std::shared_ptr<Server::Server> server,
                               platform::Ref<TBCore::Utils::DeviceSettingsManager> deviceSettingsManager,
                               std::shared_ptr<ClientAB::ClientABTestSystem> clientABTestSystem) {
    m_server = std::move(server);
    m_deviceSettingsManager = std::move(deviceSettingsManager);
    m_playerServer = std::make_unique<Requests::PlayerServer>(*this);
    m_notificationTokenSubscription = TBCore::Utils::AppDelegateLoudspeaker::RegisteredForRemoteNotifications.Subscribe(
        [this](const std::string& token) { GotNotificationToken(token); });
    // Subscribed before the request below goes out, because PlayerCreated reads the segments that
    // the creation's own answer brings.
    m_extraDataSubscription = Events::ServerEvents::ExtraData.Subscribe(
        [this](const JsonTable& extraData) { UpdatePlayerSegments(extraData); });
    // Comes last, as it needs both m_server and m_playerServer. The A/B system is used during this
    // call and not kept.
    CreateOrGetPlayer(clientABTestSystem.get());
}

void PlayerHandler::SetGDPRManager(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager) {
    m_gdprManager = std::move(gdprManager);
}

void PlayerHandler::GotNotificationToken(const std::string& token) {
    // Without a record there is nothing to compare the token with, so no update is sent.
    if (m_playerServer == nullptr || m_player == nullptr) return;
    if (m_player->pushNotificationToken == token) return;
    m_playerServer->UpdatePlayerNotificationToken(GetAuthPlayerID(), token);
}

void PlayerHandler::GotAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled,
                                             const std::string& /*error*/) {
    if (!trackingEnabled) return;
    // Upper case comes before the hash, so "ab-1" and "AB-1" give the same result. The record
    // holds the hash too, which makes the comparison below one of hash with hash.
    const std::string hashedId = TBCore::Utils::Encryption::CalculateMD5Hash(ToUpperAscii(advertisingId));
    if (m_playerServer == nullptr || m_player == nullptr) return;
    if (m_player->advertisingID == hashedId) return;
    m_playerServer->UpdatePlayerAdvertisingID(GetAuthPlayerID(), hashedId);
}

void PlayerHandler::UpdatePlayerSegments(const JsonTable& extraData) {
    const JsonValue* value = extraData.Find("segment_ids");
    if (value == nullptr || !value->IsList()) return;
    std::vector<std::string> segmentIDs;
    for (const JsonValue& entry : *value->AsList()) {
        // One entry that is not a text rejects the whole list: ["a", 5] returns here with the
        // earlier segments untouched. An empty list passes and replaces them with none.
        if (!entry.IsString()) return;
        segmentIDs.push_back(*entry.AsString());
    }
    m_segmentIDs = std::move(segmentIDs);
}

void PlayerHandler::HandlePlayer(std::shared_ptr<Requests::Player> player,
                                 std::shared_ptr<Server::ResponseObjectHandler> responseObjectHandler) {
    // A null player leaves the earlier record in place, yet the event below is still raised with
    // null, so its listeners must accept that. Updates are answered here as well as fetches.
    SetPlayer(player);
    if (m_gdprManager != nullptr) {
        // None included: an answer without a record clears the one held.
        m_gdprManager->SetConsentRecord(responseObjectHandler != nullptr
                                            ? responseObjectHandler->GetHelperObject<Requests::GDPRConsentRecord>()
                                            : nullptr);
    }
    Events::ServerEvents::SendGotPlayerEvent(std::move(player));
}

// The segments of the creation answer are already kept: its extra data is
// raised while the answer is parsed, before this runs.
void PlayerHandler::PlayerCreated(std::shared_ptr<Requests::Player> player) {
    if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
        // The identity is saved before this runs, so the id read here is the new player's. It is
        // set before the event is added, and a missing country is reported as an empty text.
        analytics->SetPlayerID(GetAuthPlayerID());
        const std::string country = player != nullptr ? player->country.value_or(std::string()) : std::string();
        analytics->AddEvent(std::make_shared<TBAnalytics::Analytics::PlayerCreatedSchema>(
            country, m_segmentIDs.value_or(std::vector<std::string>{})));
    }
    // Kept before the event is raised, so a listener that calls GetPlayer finds the new record.
    SetPlayer(player);
    Events::ServerEvents::SendNewPlayerEvent(std::move(player));
}

// Updates are sent only once a player record is held, so a failure before
// that is the creation or the fetch.
void PlayerHandler::Error(const JsonTable& failure) {
    if (m_player != nullptr) return;
    Events::ServerEvents::SendPlayerFailedEvent(failure);
}

void PlayerHandler::CreateOrGetPlayer(ClientAB::ClientABTestSystem* clientABTestSystem) {
    if (m_server == nullptr) return;
    const std::string playerID = GetAuthPlayerID();
    if (playerID.empty()) {
        // Groups are drawn only on this branch, for a player still to be created. Without an A/B
        // system they stay unset and the creation leaves them out.
        std::optional<JsonTable> groups;
        if (clientABTestSystem != nullptr) groups = clientABTestSystem->AssignGroups();
        m_playerServer->CreatePlayer(*m_server, groups);
        return;
    }
    m_playerServer->GetPlayer(*m_server, playerID);
}

void PlayerHandler::SetPlayer(std::shared_ptr<Requests::Player> player) {
    if (player == nullptr) return;
    m_player = std::move(player);
    if (m_requestedAdvertisingIDThisBoot) return;
    // Set before the request, so a later record, such as the answer to an update, does not ask
    // again. m_player is already filled, which GotAdvertisingIdentifier needs when the platform
    // answers.
    m_requestedAdvertisingIDThisBoot = true;
    platform::AdvertisingId::RequestAdvertisingIdentifierAsync(
        [this, alive = std::weak_ptr<const int>(m_alive)](std::string advertisingId, bool trackingEnabled,
                                                          std::string error) {
            // Must come before any use of `this`, which is a bare pointer and does not keep the
            // handler alive.
            if (alive.expired()) return;
            GotAdvertisingIdentifier(advertisingId, trackingEnabled, error);
        });
}

std::string PlayerHandler::GetAuthPlayerID() const {
    // Empty means either no server or no saved player; CreateOrGetPlayer checks m_server first to
    // tell them apart.
    return m_server != nullptr ? m_server->GetAuthDetails().authPlayerId : std::string();
}

}  // namespace TBServer::Player
