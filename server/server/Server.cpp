/*
 * Joins the signer, the queue, the answer processor and the cache into one client and runs their
 * start-up. Initialise picks the environment, loads or makes the identity, registers object types,
 * starts the queue and then loads the cache, cleaning it first when the application version has
 * changed. Afterwards requests enter through QueueRequest, and completed sends go from the queue
 * to the answer processor, which shares the same signer, cache and delegate slots. Most other
 * methods only forward.
 */
#include "server/server/Server.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/utils/behaviours/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/http/HttpRequest.h"
#include "server/objects/FrameworkServerObjects.h"
#include "server/player/PlayersRequest.h"
#include "server/server/VersionText.h"

namespace TBServer::Server {

using platform::PlayerPrefs;
using TBCore::Utils::JsonTable;

// ---- configuration ----

void Server::SetBaseAddresses(std::string liveAddress, std::string otherAddress) {
    RequestSigner::SetBaseAddresses(std::move(liveAddress), std::move(otherAddress));
}

void Server::SetDecodeObserver(DecodeObserver observer) { AnswerProcessor::SetDecodeObserver(std::move(observer)); }

// ---- lifecycle ----

Server::Server()
    : m_queue(*this, m_signer, m_serverCache,
              [this](std::shared_ptr<HTTP::Request> request, std::shared_ptr<QueueItem> item) {
                  // m_answers is constructed after m_queue, so it is reached through the captured
                  // pointer when a send completes and not bound while the queue is being made.
                  m_answers.OnSendCompleted(std::move(request), std::move(item));
              }),
      m_answers(*this, m_queue, m_signer, m_serverCache, m_delegate) {}

Server::~Server() = default;

void Server::Initialise(platform::Ref<IDelegate> del) {
    m_delegate = del;
    // Empty unless a std::shared_ptr already owns the server; the callbacks below would then find
    // no server. They hold it weakly because the server owns the cache, and a strong pointer kept
    // there would keep both alive for good.
    std::weak_ptr<Server> weak = weak_from_this();
    m_serverCache = ServerCache::Create([weak] {
        const std::shared_ptr<Server> server = weak.lock();
        // With the server gone the offset is 0, which means the device's clock is used
        // uncorrected.
        return server ? server->GetLastServerTimeOffset() : int64_t{0};
    });
    m_serverCache->SetServer(weak);
    m_objectTypesToKeepInCache.clear();
    m_signer.ChooseEnvironment();
    // Without a stored player id the client starts with a fresh install id; the player id arrives
    // later through the hook set at the end.
    if (!LoadFromPlayerPreferences()) NewAuthPlayer();
    RegisterServerObjects();
    m_queue.StartQueue();
    // Must be filled before InitialiseCache, which hands this list to the cleaning as the types to
    // keep.
    m_objectTypesToKeepInCache = {"base_inventory", "bank"};
    InitialiseCache();
    // The hook is static, so the server initialised last receives the new player's details. Once
    // that server is gone the hook does nothing.
    Requests::PlayersRequest::s_newUserCreatedServerCallback = [weak](std::shared_ptr<ResponseObjectHandler> answer) {
        if (const std::shared_ptr<Server> server = weak.lock()) server->SaveNewPlayerCreatedAuthDetails(answer);
    };
}

void Server::RegisterServerObjects() {
    // The delegate's types are registered first; without a delegate only the framework's are.
    if (IDelegate* delegate = m_delegate.Get()) delegate->RegisterServerObjects();
    RegisterFrameworkServerObjects();
}

void Server::InitialiseCache() {
    AuthDetails& identity = m_signer.GetAuthDetails();
    const std::string version = TBCore::Utils::Application::GetApplicationVersion();
    const std::string stored = identity.authGameEditionVersion;
    // Same version as the last start: the cache is loaded as it is, and both the new-installation
    // and new-version flags stay false.
    if (stored == version) {
        m_serverCache->LoadCache();
        return;
    }
    const bool newInstallation = stored.empty();
    m_isNewInstallation = newInstallation;
    if (newInstallation) {
        PlayerPrefs::SetString(INSTALLED_ON_VERSION_KEY, version);
    } else if (!PlayerPrefs::HasKey(INSTALLED_ON_VERSION_KEY)) {
        // An update with no recorded first version takes the oldest one known here. Going from 1.2
        // to 1.3 without the key records 1.2.
        PlayerPrefs::SetString(INSTALLED_ON_VERSION_KEY, stored);
    }
    // Patches are looked up only for an update whose identity has frozen requests; a new
    // installation or an unfrozen player passes an empty list.
    const std::vector<std::string> patches =
        (!newInstallation && identity.freezeRequests) ? SelectCachePatches(stored) : std::vector<std::string>{};
    // Also true for a new installation, so IsNewVersion alone does not tell an update from a first
    // start.
    m_isNewVersion = true;
    m_serverCache->CleanAndLoadCache(m_objectTypesToKeepInCache, patches);
    // Replaced and saved only after the cleaning returns. A start cut short before this still
    // finds the old version next time and cleans again.
    identity.authGameEditionVersion = version;
    identity.SaveToPlayerPreferences();
}

std::vector<std::string> Server::SelectCachePatches(const std::string& storedVersion) const {
    std::vector<std::string> patches;
    const std::optional<std::vector<int>> stored = VersionText::Parse(storedVersion);
    // A stored version that cannot be parsed, or an absent list, yields no patches and the
    // cleaning goes on without them.
    if (!stored || !platform::Resources::HasAsset(DIFF_VERSIONS_RESOURCE)) return patches;
    const std::optional<std::string> list = platform::Resources::LoadText(DIFF_VERSIONS_RESOURCE);
    if (!list) return patches;
    size_t start = 0;
    // With "1.1\n1.2" (size 7) the first line ends at 3 and the next starts at 4. No further line
    // break is found, so the end is capped at 7, and start becomes 8, which ends the loop. The
    // last line therefore needs no line break.
    while (start <= list->size()) {
        const size_t end = std::min(list->find('\n', start), list->size());
        const std::string line = list->substr(start, end - start);
        const std::optional<std::vector<int>> version = VersionText::Parse(line);
        // Strictly newer lines only: with 1.2 stored, a list of 1.1, 1.2 and 1.3 gives just 1.3.
        // Lines that do not parse are skipped, and the list's order is kept.
        if (version && VersionText::Compare(*version, *stored) > 0) patches.push_back(line);
        start = end + 1;
    }
    return patches;
}

void Server::DoOnApplicationPause(bool pause) {
    if (!pause) return;
    // Written on this thread, so the write attempt is over before the send pass starts. Resuming
    // does nothing here.
    WriteOutCache(false);
    m_queue.CheckQueue();
}

void Server::DoOnApplicationQuit() {}

// Needs Initialise to have run, since the cache does not exist before it; the same holds for
// DoOnApplicationPause.
bool Server::WriteOutCache(bool threaded) { return m_serverCache->WriteOutSerializeCache(threaded); }

// ---- forwarded to the parts ----

std::string Server::QueueRequest(std::shared_ptr<Request> request, const std::string& groupId,
                                 ErrorCallback errorCallback, ResponseCallback finishedCallback,
                                 ResponseCallback cacheCallback, int64_t cacheTimeout, float responseTimeout) {
    return m_queue.QueueRequest(std::move(request), groupId, std::move(errorCallback), std::move(finishedCallback),
                                std::move(cacheCallback), cacheTimeout, responseTimeout);
}

bool Server::LoadFromPlayerPreferences() { return m_signer.LoadFromPlayerPreferences(); }

void Server::NewAuthPlayer() { m_signer.NewAuthPlayer(); }

void Server::SaveNewPlayerCreatedAuthDetails(const std::shared_ptr<ResponseObjectHandler>& responseObject) {
    m_signer.SaveNewPlayerCreatedAuthDetails(responseObject);
}

std::string Server::CreateAuthURLPrefix(const std::string& endpoint, const std::string& serverObject,
                                        const std::string& action) const {
    return m_signer.CreateAuthURLPrefix(endpoint, serverObject, action);
}

JsonTable Server::CreateAuthPayload(Request& request, const std::string& uri) const {
    return m_signer.CreateAuthPayload(request, uri);
}

std::string Server::SerializePayload(const JsonTable& payload) { return RequestSigner::SerializePayload(payload); }

std::string Server::CreateQueueKey(const QueueItem& item) { return m_queue.CreateQueueKey(item); }

void Server::RetryQueueItem(const std::shared_ptr<QueueItem>& item, bool forceRetry) {
    m_queue.RetryQueueItem(item, forceRetry);
}

void Server::QueueItemError(const std::shared_ptr<QueueItem>& item, const JsonTable& error) {
    m_queue.QueueItemError(item, error);
}

bool Server::CheckServerKnownErrors(const HTTP::Request& request, const std::shared_ptr<QueueItem>& item) {
    return m_answers.CheckServerKnownErrors(request, item);
}

bool Server::ShouldFreezeRequests(const JsonTable* extraData) { return m_answers.ShouldFreezeRequests(extraData); }

std::shared_ptr<QueueItem> Server::GetQueueItem(const std::string& key) const { return m_queue.GetQueueItem(key); }

std::vector<std::shared_ptr<QueueItem>> Server::GetQueueItems() const { return m_queue.GetQueueItems(); }

}  // namespace TBServer::Server
