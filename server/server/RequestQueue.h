// The back-end client's queue of requests keyed by a request key. A repeated
// request is answered from the cache while its cached answer is young
// enough, an identical request joins one already under way, and every 0.5 s
// of real time, while the device is online and the queue is not paused,
// waiting requests are signed and sent. Retries, failures handed to the
// callers and response time-outs are the queue's too.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "platform/frame/Routine.h"
#include "server/server/QueueItem.h"
#include "server/server/Request.h"

namespace HTTP {
class Request;
}

namespace TBServer::Server {

class RequestSigner;
class Server;
class ServerCache;

class RequestQueue {
public:
    // What becomes of a send that has completed.
    using SendCompleted = std::function<void(std::shared_ptr<HTTP::Request>, std::shared_ptr<QueueItem>)>;

    // Routines and send completions hold `owner` weakly, so an owner that is
    // gone ends them. `cache` is the owner's, made at its initialisation.
    RequestQueue(const Server& owner, RequestSigner& signer, const std::shared_ptr<ServerCache>& cache,
                 SendCompleted sendCompleted);
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Queues one request and returns its request key; see Server.
    std::string QueueRequest(std::shared_ptr<Request> request, const std::string& groupId, ErrorCallback errorCallback,
                             ResponseCallback finishedCallback, ResponseCallback cacheCallback, int64_t cacheTimeout,
                             float responseTimeout);
    // The request key: HMAC of the arguments' JSON keyed with the URL
    // prefix; arguments that cannot be encoded give a key of their own.
    std::string CreateQueueKey(const QueueItem& item);

    // Starts the ticker.
    void StartQueue();
    // One send pass.
    void CheckQueue();

    void RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool forceRetry);
    // Status ERROR, then every caller's error action in order, unguarded.
    void QueueItemError(const std::shared_ptr<QueueItem>& item, const TBCore::Utils::JsonTable& error);
    void StopTimeout(QueueItem& item);

    // A paused queue sends nothing.
    void SetPaused(bool paused) { m_queuePaused = paused; }
    // Resumes the queue after the processing pause.
    void StartProcessingPause();

    // The back end's clock minus the device's, from the last answer that
    // carried it; every queued request is stamped with it.
    int64_t GetLastServerTimeOffset() const { return m_lastServerTimeOffset; }
    void SetLastServerTimeOffset(int64_t offset) { m_lastServerTimeOffset = offset; }

    bool IsQueuePaused() const { return m_queuePaused; }
    bool IsQueueActive() const { return m_queueActive; }
    bool HasInternet() const { return m_hasInternet; }
    std::shared_ptr<QueueItem> GetQueueItem(const std::string& key) const;
    // In queue order.
    std::vector<std::shared_ptr<QueueItem>> GetQueueItems() const;

private:
    bool KeyExistsAndIsActive(const std::string& key) const;
    void StoreQueueItem(const std::shared_ptr<QueueItem>& item);
    // True when the send started.
    bool SendQueueItem(const std::shared_ptr<QueueItem>& item);
    void AuthRequest(const std::shared_ptr<QueueItem>& item);
    void StartTimeout(const std::shared_ptr<QueueItem>& item);
    // This queue, alive for as long as its owner is.
    std::weak_ptr<RequestQueue> WeakSelf();

    static platform::Routine QueueTicker(std::weak_ptr<RequestQueue> weak);
    static platform::Routine ProcessingPauseTicker(std::weak_ptr<RequestQueue> weak);
    static platform::Routine TimeoutRequest(std::weak_ptr<RequestQueue> weak, std::shared_ptr<QueueItem> item);

    const Server& m_owner;
    RequestSigner& m_signer;
    const std::shared_ptr<ServerCache>& m_serverCache;
    SendCompleted m_sendCompleted;

    // Keys in the order they first entered; replacing an item keeps its place.
    std::vector<std::string> m_queueOrder;
    std::unordered_map<std::string, std::shared_ptr<QueueItem>> m_requestQueue;
    bool m_queueActive = false;
    bool m_queuePaused = false;
    bool m_hasInternet = true;
    int64_t m_lastServerTimeOffset = 0;
    platform::RoutineHandle m_tickerRoutine;
    // Numbers the keys of requests whose arguments cannot be encoded.
    uint64_t m_unencodableKeyCount = 0;
};

}  // namespace TBServer::Server
