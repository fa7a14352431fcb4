// The back-end client: one per process, made and initialised by the start-up
// and reached through the facade's ServerAccess. It owns the player's
// identity and the signing of sends (RequestSigner), the object and answer
// cache (ServerCache), the queue of requests keyed by a request key
// (RequestQueue) and the processing of their answers (AnswerProcessor); its
// own methods forward to them.
//
// Every request ends in exactly one round of callbacks or is sent again,
// except those the queue refuses (no player yet, frozen requests without a
// cached answer) and those left in progress by a 423 or 426, which stop the
// queue for the rest of the process.
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "platform/objects/Ref.h"
#include "server/ServerInterface.h"
#include "server/server/AnswerProcessor.h"
#include "server/server/AuthDetails.h"
#include "server/server/QueueItem.h"
#include "server/server/Request.h"
#include "server/server/RequestQueue.h"
#include "server/server/RequestSigner.h"

namespace HTTP {
class Request;
}

namespace TBServer::Server {

class ServerCache;
class ResponseObjectHandler;

class Server : public std::enable_shared_from_this<Server> {
public:
    static constexpr const char* kTypeName = "TBServer.Server.Server";

    // The scene-side interface is the delegate: it registers the game's
    // object types and holds the forced-upgrade template.
    using IDelegate = ::ServerInterface;

    using ServerEnviromentID = RequestSigner::ServerEnviromentID;

    static constexpr float QUEUE_REFRESH_TIME = 0.5f;
    static constexpr int32_t MAX_RETRIES = 2;
    static constexpr float PROCESSING_PAUSE_TIME = 30.0f;

    static constexpr int32_t NO_CODE_RETURNED = -1;
    static constexpr int32_t NOTHING = 0;
    static constexpr int32_t REQUEST_SUCCESS = 200;
    static constexpr int32_t CREATE_SUCCESS = 201;
    static constexpr int32_t PROCESSING = 202;
    static constexpr int32_t UPDATE_SUCCESS = 203;
    static constexpr int32_t AUTH_SUCCESS = 205;
    static constexpr int32_t UNAUTHORIZED = 401;
    static constexpr int32_t FORBIDDEN = 403;
    static constexpr int32_t NOT_FOUND = 404;
    static constexpr int32_t CONFLICT = 409;
    static constexpr int32_t LIVE_REDIRECT_ERROR = 421;
    static constexpr int32_t LOCKED = 423;
    static constexpr int32_t FAILED_DEPENDENCY = 424;
    static constexpr int32_t VERSION_ERROR = 426;
    static constexpr int32_t SOFT_SERVER_MAINTENANCE = 428;
    static constexpr int32_t MAINTENANCE_ERROR = 503;
    static constexpr int32_t REQUEST_TIMEOUT = -100;
    static constexpr int32_t NETWORK_LOSS = -101;

    static constexpr const char* REQUEST_TIMEOUT_TEXT = "Max specified timeout reached";
    static constexpr const char* NETWORK_LOSS_TEXT = "Max retries exceeded";

    static constexpr const char* GAME_ID = "quillhaven";
    static constexpr const char* GAME_EDITION_ANDROID = "android";
    static constexpr const char* ENVIRONMENT_KEY = "currentServerEnviroment";
    static constexpr const char* INSTALLED_ON_VERSION_KEY = "installed_on_version_key";
    static constexpr const char* DIFF_VERSIONS_RESOURCE = "Configs/Diffs/DiffVersions";
    static constexpr const char* FREEZE_REQUESTS_KEY = "freeze_requests";

    // The back end's base addresses, read at Initialise: one for the live
    // environment, one for the others (normally the same). A missing final
    // "/" is added. Without them nothing can be sent; the runner leaves the
    // device offline then.
    static void SetBaseAddresses(std::string liveAddress, std::string otherAddress);

    // Lets tests see where answer texts are decoded: called on the decoding
    // thread, right before each decode that starts after it was set. Null
    // removes it. Main thread only.
    using DecodeObserver = AnswerProcessor::DecodeObserver;
    static void SetDecodeObserver(DecodeObserver observer);

    Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Once, right after construction; the server must be owned by a
    // std::shared_ptr. The delegate may be absent.
    void Initialise(platform::Ref<IDelegate> del);

    // Queues one request and returns its request key. cacheTimeout is in
    // milliseconds, responseTimeout in seconds of real time (not positive:
    // none). A fresh cached answer goes to finishedCallback at once (a throw
    // from it reaches the caller) and nothing is sent; a stale one goes to
    // cacheCallback at once and the request is still sent. Throws
    // std::invalid_argument for a null request.
    std::string QueueRequest(std::shared_ptr<Request> request, const std::string& groupId, ErrorCallback errorCallback,
                             ResponseCallback finishedCallback, ResponseCallback cacheCallback, int64_t cacheTimeout,
                             float responseTimeout);

    // On pause the cache file is written at once and one send pass runs.
    void DoOnApplicationPause(bool pause);
    void DoOnApplicationQuit();
    // True when the file was written before the call returned (never for a
    // threaded write).
    bool WriteOutCache(bool threaded);

    // Identity and environment.
    AuthDetails& GetAuthDetails() { return m_signer.GetAuthDetails(); }
    const AuthDetails& GetAuthDetails() const { return m_signer.GetAuthDetails(); }
    // Loads the identity; true when it holds a player id.
    bool LoadFromPlayerPreferences();
    // A new install id and edition, in memory only.
    void NewAuthPlayer();
    // The hook the player's creation runs on success: keeps and saves its
    // id and signing key.
    void SaveNewPlayerCreatedAuthDetails(const std::shared_ptr<ResponseObjectHandler>& responseObject);
    bool IsCurrentEnvironmentLive() const { return m_signer.IsCurrentEnvironmentLive(); }
    ServerEnviromentID GetCurrentEnvironment() const { return m_signer.GetCurrentEnvironment(); }
    const std::string& GetBaseURI() const { return m_signer.GetBaseURI(); }

    // Addresses, payload and signing of a send.
    std::string CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                    const std::string& action) const;
    // Signs with the creation key when there is one; the signature is kept
    // on the request for its later sends. Throws std::runtime_error when
    // the request data cannot be encoded.
    TBCore::Utils::JsonTable CreateAuthPayload(Request& request, const std::string& uri) const;
    static std::string SerializePayload(const TBCore::Utils::JsonTable& payload);
    // The request key: HMAC of the arguments' JSON keyed with the URL
    // prefix; arguments that cannot be encoded give a key of their own.
    std::string CreateQueueKey(const QueueItem& item);

    // The queue's outcomes, used by answer processing.
    void RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool forceRetry);
    // Status ERROR, then every caller's error action in order, unguarded.
    void QueueItemError(const std::shared_ptr<QueueItem>& item, const TBCore::Utils::JsonTable& error);

    // Status handling of a completed send; true when it dealt with it.
    bool CheckServerKnownErrors(const HTTP::Request& request, const std::shared_ptr<QueueItem>& item);
    // Sets the frozen-request mode from an answer's extra data and answers it.
    bool ShouldFreezeRequests(const TBCore::Utils::JsonTable* extraData);

    // State read by the cache, the cache file and tests.
    int64_t GetLastServerTimeOffset() const { return m_queue.GetLastServerTimeOffset(); }
    bool IsQueuePaused() const { return m_queue.IsQueuePaused(); }
    bool IsQueueActive() const { return m_queue.IsQueueActive(); }
    bool HasInternet() const { return m_queue.HasInternet(); }
    std::shared_ptr<QueueItem> GetQueueItem(const std::string& key) const;
    // In queue order.
    std::vector<std::shared_ptr<QueueItem>> GetQueueItems() const;
    ServerCache* GetServerCache() const { return m_serverCache.get(); }
    const std::vector<std::string>& GetObjectTypesToKeepInCache() const { return m_objectTypesToKeepInCache; }
    // Set by the start-up check of the cache's version.
    bool IsNewInstallation() const { return m_isNewInstallation; }
    bool IsNewVersion() const { return m_isNewVersion; }
    IDelegate* GetDelegate() const { return m_delegate.Get(); }

    // The forced A/B mode, in which no player handler would be made, is
    // always off.
    void TryInitialiseForceABSystem() {}
    bool IsForceABTestMode() const { return false; }

private:
    void RegisterServerObjects();
    void InitialiseCache();
    std::vector<std::string> SelectCachePatches(const std::string& storedVersion) const;

    // Set at Initialise; the parts below refer to these two slots.
    platform::Ref<IDelegate> m_delegate;
    std::shared_ptr<ServerCache> m_serverCache;
    std::vector<std::string> m_objectTypesToKeepInCache;
    bool m_isNewInstallation = false;
    bool m_isNewVersion = false;
    RequestSigner m_signer;
    RequestQueue m_queue;
    AnswerProcessor m_answers;
};

}  // namespace TBServer::Server
