// Answer processing: what happens to a queue item when its send completes.
// The special HTTP statuses pause, switch the environment or retry; the body
// is decoded on a background thread; the inner status code decides between
// the callers' finished and error actions.
#include <string>
#include <utility>

#include "core/utils/RoutineHelper.h"
#include "core/utils/TimeUtils.h"
#include "core/utils/WaitForThreadedTask.h"
#include "platform/Guarded.h"
#include "platform/PlayerPrefs.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/http/HttpRequest.h"
#include "server/server/AnswerEnvelope.h"
#include "server/server/Server.h"
#include "server/ui/PopupForceUpgrade.h"

namespace TBServer::Server {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// The "status" key is left out when there is no message, so a reader can tell a missing message
// from an empty one.
JsonTable ErrorTable(int32_t code, const std::optional<std::string>& status) {
    JsonTable error;
    error.Set("code", code);
    if (status) error.Set("status", *status);
    return error;
}

}  // namespace

// Starts the answer routine on the RoutineHelper with a weak reference, so an answer still being
// worked on does not keep the server alive.
void Server::OnSendCompleted(std::shared_ptr<HTTP::Request> request, std::shared_ptr<QueueItem> item) {
    if (TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance()) {
        carrier->Run(ProcessResponseRecieved(weak_from_this(), std::move(request), std::move(item)));
    }
}

// Runs in two stages around the background decoding. The first drops dead items and deals with
// special statuses, the second hands the decoded envelope to HandleDecodedAnswer. The parameters
// are taken by value because the coroutine outlives the call that started it.
platform::Routine Server::ProcessResponseRecieved(std::weak_ptr<Server> weak, std::shared_ptr<HTTP::Request> request,
                                                  std::shared_ptr<QueueItem> item) {
    {
        // This strong reference ends with the inner block, before the wait, so the server can be
        // destroyed while the body is being decoded.
        const std::shared_ptr<Server> server = weak.lock();
        if (server == nullptr || item->status == QueueStatus::TIMEOUT) co_return;
        // The timer is stopped before the cancel check, so a canceled item does not leave its
        // timeout running.
        if (item->responseTimeout > 0.0f) server->StopTimeout(*item);
        if (item->status == QueueStatus::CANCELED) co_return;
        if (server->CheckServerKnownErrors(*request, item)) co_return;
        // No response object at all means there is nothing to decode, so the item is retried.
        // Returning here also guarantees that response() can be dereferenced in the decoding task
        // and in HandleDecodedAnswer.
        if (request->response() == nullptr) {
            server->RetryQueueItem(item, false);
            co_return;
        }
    }
    AnswerEnvelope envelope;
    // The request is not touched on the main thread while this runs, and the
    // observer is copied, so the decoding thread reads no shared state. The
    // wait is named: GCC 12 destroys a lambda that is a temporary of a
    // co_await expression twice, which would release the request early.
    TBCore::Utils::WaitForThreadedTask decode([&envelope, request, observer = s_decodeObserver] {
        // The observer runs on the decoding thread, just before the decoding.
        if (observer) observer();
        envelope = AnswerEnvelope::Decode(request->response()->Text());
    });
    co_await decode;
    // The server is locked afresh, since it may have gone during the wait. In that case the
    // decoded answer is dropped.
    const std::shared_ptr<Server> server = weak.lock();
    if (server == nullptr) co_return;
    server->HandleDecodedAnswer(item, *request, envelope);
}

void Server::HandleDecodedAnswer(const std::shared_ptr<QueueItem>& item, const HTTP::Request& request,
                                 const AnswerEnvelope& envelope) {
    const HTTP::Response& response = *request.response();
    item->answered = true;
    switch (envelope.form) {
        case AnswerEnvelope::Form::Unreadable:
            // With no readable envelope the HTTP status stands in for the inner code: an
            // unreadable body on status 502 reports code 502 with the HTTP message.
            QueueItemError(item, ErrorTable(response.status(), response.message()));
            return;
        case AnswerEnvelope::Form::Failure:
            QueueItemError(item, ErrorTable(envelope.failureCode, envelope.failureMessage));
            return;
        case AnswerEnvelope::Form::Answer:
            HandleInnerAnswer(item, envelope.inner);
            return;
    }
}

void Server::HandleInnerAnswer(const std::shared_ptr<QueueItem>& item, const JsonTable& inner) {
    // The time is taken before the code is looked at, so failed answers refresh the clock offset
    // as well.
    KeepServerTime(inner);
    const int32_t code = AnswerEnvelope::StatusCode(inner);
    const std::optional<std::string> message = AnswerEnvelope::StatusMessage(inner);
    const JsonTable* resources = AnswerEnvelope::Resources(inner);
    if (AnswerEnvelope::IsSuccessCode(code)) {
        item->status = QueueStatus::FINISHED;
        // A success code without resources still ends in the error action, because DeliverSuccess
        // needs a table to build its answer from. The error then carries the success code itself.
        if (resources == nullptr) {
            QueueItemError(item, ErrorTable(code, message));
            return;
        }
        DeliverSuccess(item, *resources);
        return;
    }
    // Code 0 fails too: left in progress, the request would never end.
    JsonTable error = ErrorTable(code, message);
    // The key is set in both cases; without resources it holds a default JsonValue.
    error.Set("resources", resources != nullptr ? JsonValue(*resources) : JsonValue());
    QueueItemError(item, error);
}

// Keeps server time minus device time in milliseconds. With the server at 1,000,500 and the device
// at 1,000,000 the offset is 500, which added to the device clock gives server time. An answer
// without a time leaves the former offset in place.
void Server::KeepServerTime(const JsonTable& inner) {
    const std::optional<int64_t> serverTime = AnswerEnvelope::ServerTime(inner);
    if (!serverTime) return;
    int64_t offset = 0;
    // A clock that far off is no clock: it is ignored rather than overflowing.
    if (__builtin_sub_overflow(*serverTime, TBCore::Utils::TimeUtils::GetEpochTimeMills(), &offset)) return;
    m_lastServerTimeOffset = offset;
}

void Server::DeliverSuccess(const std::shared_ptr<QueueItem>& item, const JsonTable& resources) {
    const JsonValue* extraData = resources.Find("extra_data");
    // The flag is updated before it is tested, so an answer that carries the freeze key is itself
    // held back, and one without it lifts an earlier freeze.
    ShouldFreezeRequests(extraData != nullptr ? extraData->AsTable() : nullptr);
    // While frozen, neither the object handler is built nor a finished action run, unless the
    // request opted out through ignoreFrozenRequestsFlag.
    if (m_authDetails.freezeRequests && !item->request->ignoreFrozenRequestsFlag) return;
    std::shared_ptr<ResponseObjectHandler> answer =
        m_serverCache->CreateObjectHandler(resources, item->cacheKey, item->request->cacheToDisk);
    const std::shared_ptr<CacheSearchCriteria>& hitSearch = item->request->hitCacheSearch;
    if (hitSearch != nullptr && hitSearch->includeInServerResponse) {
        answer->SearchCache(hitSearch.get(), item->request->helperCacheSearch);
    }
    // The loop walks a copy, so an action that changes the item's own callback list cannot
    // invalidate the iteration. The actions all receive the same answer object.
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (!set.finished) continue;
        platform::LogFailure("Server: a finished callback failed", [&] { set.finished(answer); });
    }
}

bool Server::ShouldFreezeRequests(const JsonTable* extraData) {
    // The presence of the key decides, its value is not read. A missing extra_data table counts as
    // not frozen.
    m_authDetails.freezeRequests = extraData != nullptr && extraData->Contains(FREEZE_REQUESTS_KEY);
    return m_authDetails.freezeRequests;
}

// ---- status handling ----

bool Server::CheckServerKnownErrors(const HTTP::Request& request, const std::shared_ptr<QueueItem>& item) {
    // During a pause the special statuses are not acted on, and the answer goes on to normal
    // decoding. This also keeps a second "processing" answer from starting another pause ticker
    // beside the first.
    if (m_queuePaused) return false;
    const HTTP::Response* response = request.response();
    if (response == nullptr) return false;
    // Status 0 with an empty body means that no HTTP answer came back, so the item is retried
    // without pausing the queue.
    if (response->Text().empty() && response->status() == 0) {
        RetryQueueItem(item, true);
        return true;
    }
    // True tells ProcessResponseRecieved to stop without decoding the body. Where a case retries,
    // the state change comes first, so the item goes back to a queue that is already paused or
    // already has its new address.
    switch (response->status()) {
        case PROCESSING:
            ProcessProcessing();
            RetryQueueItem(item, true);
            return true;
        case LIVE_REDIRECT_ERROR:
            ProcessRedirect();
            RetryQueueItem(item, true);
            return true;
        // Neither this case nor LOCKED retries the item or starts a ticker, so the pause they set
        // is not lifted by the code here.
        case VERSION_ERROR:
            ProcessUpdateAvailable();
            return true;
        case MAINTENANCE_ERROR:
        case SOFT_SERVER_MAINTENANCE:
            ProcessServerMaintenance();
            RetryQueueItem(item, true);
            return true;
        case LOCKED:
            ProcessUserLocked();
            return true;
        default:
            return false;
    }
}

void Server::ProcessProcessing() {
    m_queuePaused = true;
    StartProcessingPause();
}

// Moves one step down the chain LIVE, UAT, STAGING; STAGING stays where it is. The queue is held
// while the environment is stored and the base address chosen from it, then released at once, with
// no timed pause.
void Server::ProcessRedirect() {
    m_queuePaused = true;
    if (m_currentEnviroment == ServerEnviromentID::LIVE) {
        m_currentEnviroment = ServerEnviromentID::UAT;
    } else if (m_currentEnviroment == ServerEnviromentID::UAT) {
        m_currentEnviroment = ServerEnviromentID::STAGING;
    }
    platform::PlayerPrefs::SetInt(ENVIRONMENT_KEY, static_cast<int>(m_currentEnviroment));
    // Saved immediately, so the switch is not lost if the application is killed.
    platform::PlayerPrefs::Save();
    ChooseBaseURI();
    m_queuePaused = false;
}

void Server::ProcessUpdateAvailable() {
    m_queuePaused = true;
    ShowForceUpgradePopUp();
}

// Maintenance ends: the queue resumes after the processing pause, so the
// retry these answers ask for is really sent.
void Server::ProcessServerMaintenance() {
    m_queuePaused = true;
    StartProcessingPause();
}

void Server::ProcessUserLocked() { m_queuePaused = true; }

void Server::StartProcessingPause() {
    if (TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance()) {
        carrier->Run(ProcessingPauseTicker(weak_from_this()));
    }
}

// Waits in real time, so a changed game time scale does not stretch the pause, and holds a weak
// reference so the wait does not prolong the server's life.
platform::Routine Server::ProcessingPauseTicker(std::weak_ptr<Server> weak) {
    co_await platform::WaitForSecondsRealtime{PROCESSING_PAUSE_TIME};
    if (const std::shared_ptr<Server> server = weak.lock()) server->m_queuePaused = false;
}

// Without a delegate or a template no pop-up appears, but the queue stays paused, since the caller
// paused it first.
void Server::ShowForceUpgradePopUp() {
    IDelegate* delegate = m_delegate.Get();
    if (delegate == nullptr) return;
    const std::optional<std::string> popUpTemplate = delegate->GetForceUpgradePopUp();
    if (!popUpTemplate) return;
    TBCore::UI::PopUpBase::ShowPopup<UI::PopupForceUpgrade>(*popUpTemplate, nullptr);
}

}  // namespace TBServer::Server
