/*
 * Holds the pending back-end requests, answers them from the cache where it can and sends the
 * others in periodic passes. QueueRequest stores an item or joins an active one with the same key;
 * after StartQueue, the ticker runs CheckQueue, which sends through SendQueueItem and AuthRequest,
 * and a completed send goes to m_sendCompleted. An item's status steers all of this: it decides
 * whether the item is sent, joined, timed out or cleared. m_requestQueue finds items by key and
 * m_queueOrder keeps their order, so both must hold the same keys.
 */
#include "server/server/RequestQueue.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/utils/hashes/Crypto.h"
#include "core/utils/json/JSON.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Guarded.h"
#include "platform/device/Reachability.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/http/HttpRequest.h"
#include "server/server/RequestSigner.h"
#include "server/server/Server.h"

namespace TBServer::Server {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* LOG_PREFIX = "Server: ";
// Not Base64, so these keys never meet a real request key.
constexpr const char* UNENCODABLE_KEY_PREFIX = "unencodable:";

JsonTable ErrorTable(int32_t code, const char* status) {
    JsonTable error;
    error.Set("code", code);
    error.Set("status", status);
    return error;
}

TBCore::Utils::RoutineHelper* Carrier() { return TBCore::Utils::RoutineHelper::Instance(); }

}  // namespace

RequestQueue::RequestQueue(const Server& owner, RequestSigner& signer, const std::shared_ptr<ServerCache>& cache,
                           SendCompleted sendCompleted)
    : m_owner(owner), m_signer(signer), m_serverCache(cache), m_sendCompleted(std::move(sendCompleted)) {}

std::weak_ptr<RequestQueue> RequestQueue::WeakSelf() {
    // Shares the owner's reference count but points at this queue, which has no count of its own.
    // Once the owner is gone the lock gives an empty pointer, and the weak pointer made from it
    // can no longer be locked.
    return std::shared_ptr<RequestQueue>(m_owner.weak_from_this().lock(), this);
}

// ---- queuing ----

std::string RequestQueue::QueueRequest(std::shared_ptr<Request> request, const std::string& groupId,
                                       ErrorCallback errorCallback, ResponseCallback finishedCallback,
                                       ResponseCallback cacheCallback, int64_t cacheTimeout, float responseTimeout) {
    if (request == nullptr) throw std::invalid_argument("QueueRequest needs a request");
    const AuthDetails& identity = m_signer.GetAuthDetails();
    request->utcOffset = m_lastServerTimeOffset;
    // Without a player id, only a request marked forceDoRequest may be queued.
    const bool mayQueue = request->forceDoRequest || !identity.authPlayerId.empty();
    const bool frozen = identity.freezeRequests && !request->ignoreFrozenRequestsFlag;

    auto item = std::make_shared<QueueItem>();
    item->creationTimeStamp = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    item->uri = m_signer.CreateAuthURLPrefix(request->endpoint, request->uriObject, request->action);
    item->request = request;
    item->callbacks.push_back(
        QueueCallbacks{std::move(finishedCallback), std::move(errorCallback), std::move(cacheCallback), groupId});
    // The key is computed from the item's uri and request, so both must be set before this.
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
        // A frozen client takes the cached answer however old it is. The item is finished on the
        // spot and never enters the queue.
        if (m_serverCache->IsFresh(*cached, cacheTimeout) || frozen) {
            item->status = QueueStatus::FINISHED;
            if (callbacks.finished) callbacks.finished(cached);
            return key;
        }
        if (callbacks.cache) {
            // Run through LogFailure, unlike the finished callback above, because the request
            // still has to be queued afterwards.
            platform::LogFailure(std::string(LOG_PREFIX) + "a cached-data callback failed",
                                 [&] { callbacks.cache(cached); });
        }
    }

    // The caller gets the key back even when nothing is queued, and its error callback is not
    // called.
    if (!mayQueue || frozen) return key;
    if (KeyExistsAndIsActive(key)) {
        // Only the callbacks move over. The item already queued keeps its own request and
        // time-outs, and those of the new call are dropped.
        m_requestQueue[key]->callbacks.push_back(std::move(item->callbacks.front()));
        return key;
    }
    StoreQueueItem(item);
    return key;
}

// The request's time is left out of the key, so two calls with the same address prefix and
// arguments get the same key whenever they are made. Arguments that cannot be encoded get a new
// numbered key at each call, so such requests never join.
std::string RequestQueue::CreateQueueKey(const QueueItem& item) {
    const std::optional<TBCore::Utils::JsonTable>& args = item.request->requestData.args;
    const std::optional<std::string> text = JSON::JsonEncode(args ? JsonValue(*args) : JsonValue());
    if (text && !text->empty()) return TBCore::Utils::Crypto::GetHMAC(item.uri, *text);
    // Sharing one empty key would join unrelated requests and hand one
    // request's answer to the other's callers.
    return UNENCODABLE_KEY_PREFIX + std::to_string(++m_unencodableKeyCount);
}

bool RequestQueue::KeyExistsAndIsActive(const std::string& key) const {
    const auto found = m_requestQueue.find(key);
    return found != m_requestQueue.end() && QueueItem::IsActive(found->second->status);
}

void RequestQueue::StoreQueueItem(const std::shared_ptr<QueueItem>& item) {
    auto [slot, inserted] = m_requestQueue.try_emplace(item->cacheKey, item);
    if (inserted) {
        m_queueOrder.push_back(item->cacheKey);
    } else {
        // The key is already in m_queueOrder, so the new item takes over the old one's place;
        // adding the key again would list the item twice.
        slot->second = item;
    }
}

std::shared_ptr<QueueItem> RequestQueue::GetQueueItem(const std::string& key) const {
    const auto found = m_requestQueue.find(key);
    return found == m_requestQueue.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<QueueItem>> RequestQueue::GetQueueItems() const {
    std::vector<std::shared_ptr<QueueItem>> items;
    items.reserve(m_queueOrder.size());
    // Here at() throws for a key missing from the map, so the two containers must change together.
    for (const std::string& key : m_queueOrder) items.push_back(m_requestQueue.at(key));
    return items;
}

// ---- the ticker and the send pass ----

void RequestQueue::StartQueue() {
    m_queueActive = true;
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) {
        m_tickerRoutine = carrier->Run(QueueTicker(WeakSelf()));
    }
}

platform::Routine RequestQueue::QueueTicker(std::weak_ptr<RequestQueue> weak) {
    while (true) {
        co_await platform::WaitForSecondsRealtime{Server::QUEUE_REFRESH_TIME};
        // Locked only after the wait and released at the end of each round, so the waiting routine
        // does not keep the owner alive.
        const std::shared_ptr<RequestQueue> queue = weak.lock();
        if (queue == nullptr || !queue->m_queueActive) co_return;
        platform::LogFailure(std::string(LOG_PREFIX) + "send pass failed", [&] { queue->CheckQueue(); });
    }
}

void RequestQueue::CheckQueue() {
    m_hasInternet = platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
    if (!m_hasInternet || m_queuePaused || m_requestQueue.empty()) return;

    bool sentAny = false;
    // A snapshot: callbacks run during the pass may queue more requests.
    const std::vector<std::string> keys = m_queueOrder;
    for (const std::string& key : keys) {
        // Looked up afresh for each key, since a callback earlier in the pass may have replaced
        // the item.
        const std::shared_ptr<QueueItem> item = GetQueueItem(key);
        if (item == nullptr || !QueueItem::IsSendable(item->status)) continue;
        platform::LogFailure(std::string(LOG_PREFIX) + "a failure delivery threw",
                             [&] { sentAny = SendQueueItem(item) || sentAny; });
    }

    if (sentAny) return;
    // Only when every item is final: one whose send could not be built waits
    // for its retry.
    for (const auto& [key, item] : m_requestQueue) {
        // Final items stay in the map until no active one is left, then all go at once. A REPEAT
        // item counts as active and keeps the queue from being cleared.
        if (QueueItem::IsActive(item->status)) return;
    }
    m_requestQueue.clear();
    m_queueOrder.clear();
}

// A send that cannot be built or started counts as a send that came back
// without any answer: retried at most MAX_RETRIES times, then failed, so it
// neither stays in progress nor fails on every pass for ever.
bool RequestQueue::SendQueueItem(const std::shared_ptr<QueueItem>& item) {
    const bool sent = platform::RunGuarded([&] { AuthRequest(item); }, [&](std::optional<std::string_view> reason) {
        platform::LogFailureReason(std::string(LOG_PREFIX) + "could not send to " + item->request->endpoint, reason);
    });
    if (sent) return true;
    // AuthRequest may have started the time-out before it failed. Left running, it could end a
    // later send of the same item too early.
    StopTimeout(*item);
    RetryQueueItem(item, false);
    return false;
}

void RequestQueue::AuthRequest(const std::shared_ptr<QueueItem>& item) {
    // Built before the status changes, so a failure here leaves the item without a running
    // time-out and not yet in progress.
    const std::shared_ptr<HTTP::Request> http = m_signer.BuildSend(*item);
    item->status = QueueStatus::IN_PROGRESS;
    if (item->responseTimeout > 0.0f) StartTimeout(item);
    // The callback holds the item strongly but the queue weakly, so an answer that arrives after
    // the owner is gone is dropped.
    http->Send([weak = WeakSelf(), item](std::shared_ptr<HTTP::Request> done) {
        if (const std::shared_ptr<RequestQueue> queue = weak.lock()) queue->m_sendCompleted(std::move(done), item);
    });
}

// ---- pausing ----

void RequestQueue::StartProcessingPause() {
    // Only schedules the end of the pause; m_queuePaused is not set here.
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) {
        carrier->Run(ProcessingPauseTicker(WeakSelf()));
    }
}

platform::Routine RequestQueue::ProcessingPauseTicker(std::weak_ptr<RequestQueue> weak) {
    co_await platform::WaitForSecondsRealtime{Server::PROCESSING_PAUSE_TIME};
    if (const std::shared_ptr<RequestQueue> queue = weak.lock()) queue->m_queuePaused = false;
}

// ---- retries, failures, time-outs ----

void RequestQueue::RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool forceRetry) {
    // Forced retries ignore the limit but still count towards it. With a limit of 3, for example,
    // three unforced failures each set REPEAT and the fourth reports the network loss; after three
    // forced retries, the first unforced failure already does.
    if (forceRetry || item->numRetries < Server::MAX_RETRIES) {
        item->status = QueueStatus::REPEAT;
        ++item->numRetries;
        return;
    }
    QueueItemError(item, ErrorTable(Server::NETWORK_LOSS, Server::NETWORK_LOSS_TEXT));
}

void RequestQueue::QueueItemError(const std::shared_ptr<QueueItem>& item, const JsonTable& error) {
    // Set before the actions run, so that a request they queue finds this item no longer active.
    item->status = QueueStatus::ERROR;
    // A copy: an error action may queue again, which can join this item.
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (set.error) set.error(error);
    }
}

void RequestQueue::StartTimeout(const std::shared_ptr<QueueItem>& item) {
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) {
        item->timeoutRoutine = carrier->Run(TimeoutRequest(WeakSelf(), item));
    }
}

// Does nothing when no time-out is running, so it may be called more than once.
void RequestQueue::StopTimeout(QueueItem& item) {
    if (!item.timeoutRoutine) return;
    if (TBCore::Utils::RoutineHelper* carrier = Carrier()) carrier->Stop(item.timeoutRoutine);
    item.timeoutRoutine = {};
}

platform::Routine RequestQueue::TimeoutRequest(std::weak_ptr<RequestQueue> weak, std::shared_ptr<QueueItem> item) {
    co_await platform::WaitForSecondsRealtime{item->responseTimeout};
    const std::shared_ptr<RequestQueue> queue = weak.lock();
    // The item may have been answered, failed or set to repeat during the wait; only a send still
    // in progress can time out.
    if (queue == nullptr || item->status != QueueStatus::IN_PROGRESS) co_return;
    // This routine is the one the handle names. Clearing it before the error actions run keeps
    // StopTimeout from stopping the routine while it is still delivering.
    item->timeoutRoutine = {};
    // A time-out is final and is not retried here. The HTTP request is not cancelled either, so
    // its completion can still reach m_sendCompleted later.
    item->status = QueueStatus::TIMEOUT;
    const JsonTable error = ErrorTable(Server::REQUEST_TIMEOUT, Server::REQUEST_TIMEOUT_TEXT);
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (set.error) set.error(error);
    }
}

}  // namespace TBServer::Server
