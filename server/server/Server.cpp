// Construction, identity and environment, the queue, the send pass, retries,
// failures and time-outs. Answer processing is in ServerAnswers.cpp.
#include "server/server/Server.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "core/utils/Application.h"
#include "core/utils/Crypto.h"
#include "core/utils/JSON.h"
#include "core/utils/RoutineHelper.h"
#include "core/utils/TimeUtils.h"
#include "platform/Guarded.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Reachability.h"
#include "platform/Resources.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/http/HttpRequest.h"
#include "server/objects/FrameworkServerObjects.h"
#include "server/player/PlayersRequest.h"
#include "server/server/FormUrlEncoding.h"
#include "server/server/VersionText.h"

namespace TBServer::Server {

using platform::PlayerPrefs;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* LOG_PREFIX = "Server: ";
// Not Base64, so these keys never meet a real request key.
constexpr const char* UNENCODABLE_KEY_PREFIX = "unencodable:";

std::string WithFinalSlash(std::string address) {
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

JsonTable ErrorTable(int32_t code, const char* status) {
    JsonTable error;
    error.Set("code", code);
    error.Set("status", status);
    return error;
}

TBCore::Utils::RoutineHelper* Carrier() { return TBCore::Utils::RoutineHelper::Instance(); }

// Text form of a query value: texts as they stand, none as "null", integers
// in decimal, anything else as its JSON text.
std::string QueryValueText(const JsonValue& value) {
    if (const std::string* text = value.AsString()) return *text;
    if (value.IsNull()) return "null";
    if (value.IsInteger()) {
        if (const auto wide = value.ToInt64()) return std::to_string(*wide);
    }
    return JSON::JsonEncode(value).value_or(std::string());
}

}  // namespace

// ---- configuration ----

void Server::SetBaseAddresses(std::string liveAddress, std::string otherAddress) {
    s_liveBaseURI = WithFinalSlash(std::move(liveAddress));
    s_otherBaseURI = WithFinalSlash(std::move(otherAddress));
}

void Server::SetDecodeObserver(DecodeObserver observer) { s_decodeObserver = std::move(observer); }

// ---- lifecycle ----

Server::Server() = default;

Server::~Server() = default;

void Server::Initialise(platform::Ref<IDelegate> del) {
    m_delegate = del;
    std::weak_ptr<Server> weak = weak_from_this();
    m_serverCache = ServerCache::Create([weak] {
        const std::shared_ptr<Server> server = weak.lock();
        return server ? server->m_lastServerTimeOffset : int64_t{0};
    });
    m_serverCache->SetServer(weak);
    m_objectTypesToKeepInCache.clear();
    ChooseEnvironment();
    if (!LoadFromPlayerPreferences()) NewAuthPlayer();
    RegisterServerObjects();
    StartQueue();
    m_objectTypesToKeepInCache = {"base_inventory", "bank"};
    InitialiseCache();
    Requests::PlayersRequest::s_newUserCreatedServerCallback = [weak](std::shared_ptr<ResponseObjectHandler> answer) {
        if (const std::shared_ptr<Server> server = weak.lock()) server->SaveNewPlayerCreatedAuthDetails(answer);
    };
}

void Server::RegisterServerObjects() {
    if (IDelegate* delegate = m_delegate.Get()) delegate->RegisterServerObjects();
    RegisterFrameworkServerObjects();
}

void Server::InitialiseCache() {
    const std::string version = TBCore::Utils::Application::GetApplicationVersion();
    const std::string stored = m_authDetails.authGameEditionVersion;
    if (stored == version) {
        m_serverCache->LoadCache();
        return;
    }
    const bool newInstallation = stored.empty();
    m_isNewInstallation = newInstallation;
    if (newInstallation) {
        PlayerPrefs::SetString(INSTALLED_ON_VERSION_KEY, version);
    } else if (!PlayerPrefs::HasKey(INSTALLED_ON_VERSION_KEY)) {
        PlayerPrefs::SetString(INSTALLED_ON_VERSION_KEY, stored);
    }
    const std::vector<std::string> patches =
        (!newInstallation && m_authDetails.freezeRequests) ? SelectCachePatches(stored) : std::vector<std::string>{};
    m_isNewVersion = true;
    m_serverCache->CleanAndLoadCache(m_objectTypesToKeepInCache, patches);
    m_authDetails.authGameEditionVersion = version;
    m_authDetails.SaveToPlayerPreferences();
}

std::vector<std::string> Server::SelectCachePatches(const std::string& storedVersion) const {
    std::vector<std::string> patches;
    const std::optional<std::vector<int>> stored = VersionText::Parse(storedVersion);
    if (!stored || !platform::Resources::HasAsset(DIFF_VERSIONS_RESOURCE)) return patches;
    const std::optional<std::string> list = platform::Resources::LoadText(DIFF_VERSIONS_RESOURCE);
    if (!list) return patches;
    size_t start = 0;
    while (start <= list->size()) {
        const size_t end = std::min(list->find('\n', start), list->size());
        const std::string line = list->substr(start, end - start);
        const std::optional<std::vector<int>> version = VersionText::Parse(line);
        if (version && VersionText::Compare(*version, *stored) > 0) patches.push_back(line);
        start = end + 1;
    }
    return patches;
}

void Server::DoOnApplicationPause(bool pause) {
    if (!pause) return;
    WriteOutCache(false);
    CheckQueue();
}

void Server::DoOnApplicationQuit() {}

void Server::WriteOutCache(bool threaded) { m_serverCache->WriteOutSerializeCache(threaded); }

// ---- identity and environment ----

bool Server::LoadFromPlayerPreferences() {
    m_authDetails.LoadFromPlayerPreferences();
    return !m_authDetails.authPlayerId.empty();
}

void Server::NewAuthPlayer() {
    const int seed = static_cast<int>(platform::Random::Value() * 100000000.0f);
    m_authDetails.initAuthInstallId(seed);
    m_authDetails.authGameEditionId = GAME_EDITION_ANDROID;
}

void Server::SaveNewPlayerCreatedAuthDetails(const std::shared_ptr<ResponseObjectHandler>& responseObject) {
    if (responseObject == nullptr) return;
    m_authDetails.SaveAuth(*responseObject);
}

bool Server::IsCurrentEnvironmentLive() const { return m_currentEnviroment == ServerEnviromentID::LIVE; }

void Server::ChooseEnvironment() {
    int stored = PlayerPrefs::GetInt(ENVIRONMENT_KEY, 0);
    if (stored == static_cast<int>(ServerEnviromentID::UNKNOWN)) {
        stored = static_cast<int>(ServerEnviromentID::LIVE);
        PlayerPrefs::SetInt(ENVIRONMENT_KEY, stored);
        PlayerPrefs::Save();
    }
    m_currentEnviroment = static_cast<ServerEnviromentID>(stored);
    ChooseBaseURI();
}

void Server::ChooseBaseURI() { m_baseURI = IsCurrentEnvironmentLive() ? s_liveBaseURI : s_otherBaseURI; }

// ---- addresses, payload, signing ----

std::string Server::CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                        const std::string& action) const {
    std::string prefix = m_baseURI + endpoint;
    // The object id is often the player's id: escaped, it stays one segment.
    if (!serverObject.empty()) prefix += "/" + FormUrlEncoding::EscapePathSegment(serverObject);
    if (!action.empty()) prefix += "/" + action;
    return prefix;
}

JsonTable Server::CreateAuthPayload(Request& request, const std::string& uri) const {
    JsonTable payload;
    payload.Set("install_id", m_authDetails.authInstallId);
    payload.Set("game_id", GAME_ID);
    payload.Set("game_edition_id", m_authDetails.authGameEditionId);
    payload.Set("game_edition_version", TBCore::Utils::Application::GetApplicationVersion());
    payload.Set("auth_resource_variant", m_authDetails.authResourceVariant);
    payload.Set("utc_offset", request.utcOffset);
    request.requestData.uri = uri;
    const std::optional<std::string> requestData = JSON::JsonEncode(JsonValue(request.requestData.GenerateHashTable()));
    if (!requestData) throw std::runtime_error("the request data cannot be encoded");
    payload.Set("request_data", *requestData);
    if (request.requestHash.empty() && !m_authDetails.authCreationKey.empty()) {
        request.requestHash = TBCore::Utils::Crypto::GetHMAC(m_authDetails.authCreationKey, *requestData);
    }
    if (!request.requestHash.empty()) payload.Set("request_data_hash", request.requestHash);
    if (!m_authDetails.authPlayerId.empty()) payload.Set("auth_player_id", m_authDetails.authPlayerId);
    return payload;
}

std::string Server::SerializePayload(const JsonTable& payload) {
    std::string query;
    for (const auto& [key, value] : payload) {
        query += FormUrlEncoding::Escape(key);
        query += '=';
        query += FormUrlEncoding::Escape(QueryValueText(value));
        query += '&';
    }
    if (!query.empty()) query.pop_back();
    return query;
}

std::string Server::CreateQueueKey(const QueueItem& item) {
    const std::optional<TBCore::Utils::JsonTable>& args = item.request->requestData.args;
    const std::optional<std::string> text = JSON::JsonEncode(args ? JsonValue(*args) : JsonValue());
    if (text && !text->empty()) return TBCore::Utils::Crypto::GetHMAC(item.uri, *text);
    // Sharing one empty key would join unrelated requests and hand one
    // request's answer to the other's callers.
    return UNENCODABLE_KEY_PREFIX + std::to_string(++m_unencodableKeyCount);
}

// ---- queuing ----

std::string Server::QueueRequest(std::shared_ptr<Request> request, const std::string& groupId,
                                 ErrorCallback errorCallback, ResponseCallback finishedCallback,
                                 ResponseCallback cacheCallback, int64_t cacheTimeout, float responseTimeout) {
    if (request == nullptr) throw std::invalid_argument("QueueRequest needs a request");
    request->utcOffset = m_lastServerTimeOffset;
    const bool mayQueue = request->forceDoRequest || !m_authDetails.authPlayerId.empty();
    const bool frozen = m_authDetails.freezeRequests && !request->ignoreFrozenRequestsFlag;

    auto item = std::make_shared<QueueItem>();
    item->creationTimeStamp = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    item->uri = CreateAuthURLPrefix(request->endpoint, request->uriObject, request->action);
    item->request = request;
    item->callbacks.push_back(
        QueueCallbacks{std::move(finishedCallback), std::move(errorCallback), std::move(cacheCallback), groupId});
    item->cacheKey = CreateQueueKey(*item);
    item->cacheTimeout = cacheTimeout;
    item->responseTimeout = responseTimeout;
    const std::string key = item->cacheKey;

    const ServerCache::CacheLookup lookup{key, request->cacheObjectIDs, request->requireCacheDependencies,
                                          request->hitCacheSearch, request->helperCacheSearch};
    if (std::shared_ptr<ResponseObjectHandler> cached = m_serverCache->GetCachedObjectHandler(lookup)) {
        request->cachedTimestamp = cached->GetCreationTime();
        cached->SetWriteToDisk(request->cacheToDisk);
        QueueCallbacks& callbacks = item->callbacks.front();
        if (m_serverCache->IsFresh(*cached, cacheTimeout) || frozen) {
            item->status = QueueStatus::FINISHED;
            if (callbacks.finished) callbacks.finished(cached);
            return key;
        }
        if (callbacks.cache) {
            platform::LogFailure(std::string(LOG_PREFIX) + "a cached-data callback failed",
                                 [&] { callbacks.cache(cached); });
        }
    }

    if (!mayQueue || frozen) return key;
    if (KeyExistsAndIsActive(key)) {
        m_requestQueue[key]->callbacks.push_back(std::move(item->callbacks.front()));
        return key;
    }
    StoreQueueItem(item);
    return key;
}

bool Server::KeyExistsAndIsActive(const std::string& key) const {
    const auto found = m_requestQueue.find(key);
    return found != m_requestQueue.end() && QueueItem::IsActive(found->second->status);
}

void Server::StoreQueueItem(const std::shared_ptr<QueueItem>& item) {
    auto [slot, inserted] = m_requestQueue.try_emplace(item->cacheKey, item);
    if (inserted) {
        m_queueOrder.push_back(item->cacheKey);
    } else {
        slot->second = item;
    }
}

std::shared_ptr<QueueItem> Server::GetQueueItem(const std::string& key) const {
    const auto found = m_requestQueue.find(key);
    return found == m_requestQueue.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<QueueItem>> Server::GetQueueItems() const {
    std::vector<std::shared_ptr<QueueItem>> items;
    items.reserve(m_queueOrder.size());
    for (const std::string& key : m_queueOrder) items.push_back(m_requestQueue.at(key));
    return items;
}

// ---- the ticker and the send pass ----

void Server::StartQueue() {
    m_queueActive = true;
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) {
        m_tickerRoutine = carrier->Run(QueueTicker(weak_from_this()));
    }
}

platform::Routine Server::QueueTicker(std::weak_ptr<Server> weak) {
    while (true) {
        co_await platform::WaitForSecondsRealtime{QUEUE_REFRESH_TIME};
        const std::shared_ptr<Server> server = weak.lock();
        if (server == nullptr || !server->m_queueActive) co_return;
        platform::LogFailure(std::string(LOG_PREFIX) + "send pass failed", [&] { server->CheckQueue(); });
    }
}

void Server::CheckQueue() {
    m_hasInternet = platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
    if (!m_hasInternet || m_queuePaused || m_requestQueue.empty()) return;

    bool sentAny = false;
    // A snapshot: callbacks run during the pass may queue more requests.
    const std::vector<std::string> keys = m_queueOrder;
    for (const std::string& key : keys) {
        const std::shared_ptr<QueueItem> item = GetQueueItem(key);
        if (item == nullptr || !QueueItem::IsSendable(item->status)) continue;
        platform::LogFailure(std::string(LOG_PREFIX) + "a failure delivery threw",
                             [&] { sentAny = SendQueueItem(item) || sentAny; });
    }

    if (sentAny) return;
    // Only when every item is final: one whose send could not be built waits
    // for its retry.
    for (const auto& [key, item] : m_requestQueue) {
        if (QueueItem::IsActive(item->status)) return;
    }
    m_requestQueue.clear();
    m_queueOrder.clear();
}

// A send that cannot be built or started counts as a send that came back
// without any answer: retried at most MAX_RETRIES times, then failed, so it
// neither stays in progress nor fails on every pass for ever.
bool Server::SendQueueItem(const std::shared_ptr<QueueItem>& item) {
    const bool sent = platform::RunGuarded([&] { AuthRequest(item); }, [&](std::optional<std::string_view> reason) {
        platform::LogFailureReason(std::string(LOG_PREFIX) + "could not send to " + item->request->endpoint, reason);
    });
    if (sent) return true;
    StopTimeout(*item);
    RetryQueueItem(item, false);
    return false;
}

void Server::AuthRequest(const std::shared_ptr<QueueItem>& item) {
    Request& request = *item->request;
    const std::string prefix = CreateAuthURLPrefix(request.endpoint, request.uriObject, request.action);
    item->uri = prefix;
    JsonTable payload = CreateAuthPayload(request, prefix);
    if (request.unAuthPayload) {
        for (const auto& [key, value] : *request.unAuthPayload) payload.Set(key, value);
    }
    const bool isGet = request.method == "GET";
    if (isGet) {
        item->uri = prefix + "?" + SerializePayload(payload);
    } else if (!m_authDetails.authPlayerId.empty()) {
        item->uri = prefix + "?auth_player_id=" + FormUrlEncoding::Escape(m_authDetails.authPlayerId);
    }
    auto http = isGet ? std::make_shared<HTTP::Request>(request.method, item->uri)
                      : std::make_shared<HTTP::Request>(request.method, item->uri, payload);
    item->status = QueueStatus::IN_PROGRESS;
    if (item->responseTimeout > 0.0f) StartTimeout(item);
    std::weak_ptr<Server> weak = weak_from_this();
    http->Send([weak, item](std::shared_ptr<HTTP::Request> done) {
        if (const std::shared_ptr<Server> server = weak.lock()) server->OnSendCompleted(std::move(done), item);
    });
}

// ---- retries, failures, time-outs ----

void Server::RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool forceRetry) {
    if (forceRetry || item->numRetries < MAX_RETRIES) {
        item->status = QueueStatus::REPEAT;
        ++item->numRetries;
        return;
    }
    QueueItemError(item, ErrorTable(NETWORK_LOSS, NETWORK_LOSS_TEXT));
}

void Server::QueueItemError(const std::shared_ptr<QueueItem>& item, const JsonTable& error) {
    item->status = QueueStatus::ERROR;
    // A copy: an error action may queue again, which can join this item.
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (set.error) set.error(error);
    }
}

void Server::StartTimeout(const std::shared_ptr<QueueItem>& item) {
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) {
        item->timeoutRoutine = carrier->Run(TimeoutRequest(weak_from_this(), item));
    }
}

void Server::StopTimeout(QueueItem& item) {
    if (!item.timeoutRoutine) return;
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) carrier->Stop(item.timeoutRoutine);
    item.timeoutRoutine = {};
}

platform::Routine Server::TimeoutRequest(std::weak_ptr<Server> weak, std::shared_ptr<QueueItem> item) {
    co_await platform::WaitForSecondsRealtime{item->responseTimeout};
    const std::shared_ptr<Server> server = weak.lock();
    if (server == nullptr || item->status != QueueStatus::IN_PROGRESS) co_return;
    item->timeoutRoutine = {};
    item->status = QueueStatus::TIMEOUT;
    const JsonTable error = ErrorTable(REQUEST_TIMEOUT, REQUEST_TIMEOUT_TEXT);
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (set.error) set.error(error);
    }
}

}  // namespace TBServer::Server
