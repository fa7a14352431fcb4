/*
 * Turns a queued request into an HTTP request that carries the player's identity and a keyed hash.
 * BuildSend drives the work: it forms the address prefix, has CreateAuthPayload wrap and sign the
 * request data, adds the request's own extra values, then places the result in the query or the
 * body. The base address is a copy taken when the environment is chosen or switched, so the static
 * addresses must be set before that. Identity comes from the shared AuthDetails, and a missing
 * creation key or player id leaves its field out.
 */
#include "server/server/RequestSigner.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/utils/behaviours/Application.h"
#include "core/utils/hashes/Crypto.h"
#include "core/utils/json/JSON.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/frame/Random.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/http/HttpRequest.h"
#include "server/server/FormUrlEncoding.h"
#include "server/server/QueueItem.h"
#include "server/server/Server.h"

namespace TBServer::Server {

using platform::PlayerPrefs;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

std::string WithFinalSlash(std::string address) {
    // An empty address stays empty, so an unset one does not become a lone "/".
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

// Text form of a query value: texts as they stand, none as "null", integers
// in decimal, anything else as its JSON text.
std::string QueryValueText(const JsonValue& value) {
    if (const auto* text = value.AsString()) return *text;
    if (value.IsNull()) return "null";
    if (value.IsInteger()) {
        // An integer that does not fit 64 signed bits falls through to its JSON text.
        if (const auto wide = value.ToInt64()) return std::to_string(*wide);
    }
    // A value that cannot be encoded becomes empty text, which leaves its key in the query as
    // "key=".
    return JSON::JsonEncode(value).value_or(std::string());
}

}  // namespace

void RequestSigner::SetBaseAddresses(std::string liveAddress, std::string otherAddress) {
    s_liveBaseURI = WithFinalSlash(std::move(liveAddress));
    s_otherBaseURI = WithFinalSlash(std::move(otherAddress));
}

// ---- identity ----

bool RequestSigner::LoadFromPlayerPreferences() {
    m_authDetails.LoadFromPlayerPreferences();
    return !m_authDetails.authPlayerId.empty();
}

void RequestSigner::NewAuthPlayer() {
    // The cast drops the fraction: a random value of 0.25 gives the seed 25000000.
    const int seed = static_cast<int>(platform::Random::Value() * 100000000.0f);
    m_authDetails.initAuthInstallId(seed);
    m_authDetails.authGameEditionId = Server::GAME_EDITION_ANDROID;
}

void RequestSigner::SaveNewPlayerCreatedAuthDetails(const std::shared_ptr<ResponseObjectHandler>& responseObject) {
    if (responseObject == nullptr) return;
    m_authDetails.SaveAuth(*responseObject);
}

// ---- environment ----

void RequestSigner::ChooseEnvironment() {
    // The default 0 equals UNKNOWN, so a missing key and a stored 0 both end as LIVE. Other stored
    // numbers are taken as they stand.
    int stored = PlayerPrefs::GetInt(Server::ENVIRONMENT_KEY, 0);
    if (stored == static_cast<int>(ServerEnviromentID::UNKNOWN)) {
        stored = static_cast<int>(ServerEnviromentID::LIVE);
        PlayerPrefs::SetInt(Server::ENVIRONMENT_KEY, stored);
        PlayerPrefs::Save();
    }
    m_currentEnviroment = static_cast<ServerEnviromentID>(stored);
    ChooseBaseURI();
}

void RequestSigner::SwitchEnvironment() {
    // The else-if keeps this to one step per call: LIVE stops at UAT and needs a second call to
    // reach STAGING. STAGING stays where it is.
    if (m_currentEnviroment == ServerEnviromentID::LIVE) {
        m_currentEnviroment = ServerEnviromentID::UAT;
    } else if (m_currentEnviroment == ServerEnviromentID::UAT) {
        m_currentEnviroment = ServerEnviromentID::STAGING;
    }
    PlayerPrefs::SetInt(Server::ENVIRONMENT_KEY, static_cast<int>(m_currentEnviroment));
    PlayerPrefs::Save();
    ChooseBaseURI();
}

bool RequestSigner::IsCurrentEnvironmentLive() const { return m_currentEnviroment == ServerEnviromentID::LIVE; }

void RequestSigner::ChooseBaseURI() { m_baseURI = IsCurrentEnvironmentLive() ? s_liveBaseURI : s_otherBaseURI; }

// ---- addresses, payload, signing ----

std::string RequestSigner::CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                               const std::string& action) const {
    // Endpoint "players", object "7" and action "save" give the base address followed by
    // "players/7/save"; without an object it is "players/save". Endpoint and action are not
    // escaped, so a "/" inside them separates segments.
    std::string prefix = m_baseURI + endpoint;
    // The object id is often the player's id: escaped, it stays one segment.
    if (!serverObject.empty()) prefix += "/" + FormUrlEncoding::EscapePathSegment(serverObject);
    if (!action.empty()) prefix += "/" + action;
    return prefix;
}

JsonTable RequestSigner::CreateAuthPayload(Request& request, const std::string& uri) const {
    JsonTable payload;
    payload.Set("install_id", m_authDetails.authInstallId);
    payload.Set("game_id", Server::GAME_ID);
    payload.Set("game_edition_id", m_authDetails.authGameEditionId);
    payload.Set("game_edition_version", TBCore::Utils::Application::GetApplicationVersion());
    payload.Set("auth_resource_variant", m_authDetails.authResourceVariant);
    payload.Set("utc_offset", request.utcOffset);
    // Set before GenerateHashTable runs, so the table is built from data that already holds this
    // send's address.
    request.requestData.uri = uri;
    const std::optional<std::string> requestData = JSON::JsonEncode(JsonValue(request.requestData.GenerateHashTable()));
    if (!requestData) throw std::runtime_error("the request data cannot be encoded");
    // The data travels as one encoded text, and a hash made below covers exactly that text.
    // Putting the table itself in the payload would let a second encoding differ from what was
    // hashed.
    payload.Set("request_data", *requestData);
    if (request.requestHash.empty() && !m_authDetails.authCreationKey.empty()) {
        request.requestHash = TBCore::Utils::Crypto::GetHMAC(m_authDetails.authCreationKey, *requestData);
    }
    if (!request.requestHash.empty()) payload.Set("request_data_hash", request.requestHash);
    if (!m_authDetails.authPlayerId.empty()) payload.Set("auth_player_id", m_authDetails.authPlayerId);
    return payload;
}

std::string RequestSigner::SerializePayload(const JsonTable& payload) {
    std::string query;
    // Pairs follow the table's own iteration order. A table with a = 1 and b = null gives
    // "a=1&b=null" once the last "&" is dropped.
    for (const auto& [key, value] : payload) {
        query += FormUrlEncoding::Escape(key);
        query += '=';
        query += FormUrlEncoding::Escape(QueryValueText(value));
        query += '&';
    }
    if (!query.empty()) query.pop_back();
    return query;
}

std::shared_ptr<HTTP::Request> RequestSigner::BuildSend(QueueItem& item) const {
    Request& request = *item.request;
    const std::string prefix = CreateAuthURLPrefix(request.endpoint, request.uriObject, request.action);
    // Stays the item's address when the request is not a GET and there is no player id yet. It
    // also holds if building the payload throws.
    item.uri = prefix;
    JsonTable payload = CreateAuthPayload(request, prefix);
    if (request.unAuthPayload) {
        // Added after CreateAuthPayload, so these values sit beside request_data and are not part
        // of its hash.
        for (const auto& [key, value] : *request.unAuthPayload) payload.Set(key, value);
    }
    // A GET carries the whole payload in its query and has no body. Any other method sends the
    // payload table as its body and puts at most the player id in the query. The comparison is
    // case-sensitive.
    const bool isGet = request.method == "GET";
    if (isGet) {
        item.uri = prefix + "?" + SerializePayload(payload);
    } else if (!m_authDetails.authPlayerId.empty()) {
        item.uri = prefix + "?auth_player_id=" + FormUrlEncoding::Escape(m_authDetails.authPlayerId);
    }
    return isGet ? std::make_shared<HTTP::Request>(request.method, item.uri)
                 : std::make_shared<HTTP::Request>(request.method, item.uri, payload);
}

}  // namespace TBServer::Server
