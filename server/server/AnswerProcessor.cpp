/*
 * Takes each finished HTTP request from its raw response to the callbacks of its queue item.
 * Statuses that concern the whole queue are dealt with first; other bodies have their envelope
 * decoded on a thread, then the inner answer is read and ends in DeliverSuccess or in the queue's
 * error path. The queue, the signer's AuthDetails and the cache are shared with the server, so a
 * single answer can pause the queue, freeze requests or move the server time offset.
 */
#include "server/server/AnswerProcessor.h"

#include <optional>
#include <string>
#include <utility>

#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/json/JSON.h"
#include "core/utils/time/TimeUtils.h"
#include "core/utils/tasks/WaitForThreadedTask.h"
#include "platform/frame/Guarded.h"
#include "server/cache/AnswerTextReader.h"
#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/http/HttpRequest.h"
#include "server/server/AnswerEnvelope.h"
#include "server/server/RequestQueue.h"
#include "server/server/RequestSigner.h"
#include "server/server/Server.h"
#include "server/ui/PopupForceUpgrade.h"

namespace TBServer::Server {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// The message goes under "status", unlike in the envelope: a failure body {"message": "m",
// "status": 7} becomes {"code": 7, "status": "m"}. Without a message the key is left out.
JsonTable ErrorTable(int32_t code, const std::optional<std::string>& status) {
    JsonTable error;
    error.Set("code", code);
    if (status) error.Set("status", *status);
    return error;
}

// Only the back end's own word counts: a readable envelope, or a success
// status without one (the request arrived and was taken). A lost connection
// or a gateway's page says nothing of whether it arrived; a processing answer
// asks for the request again.
bool BackEndAnswered(const AnswerEnvelope& envelope, int httpStatus) {
    if (envelope.form != AnswerEnvelope::Form::Unreadable) return true;
    // CheckServerKnownErrors normally takes a PROCESSING answer first, but it lets everything
    // through while the queue is paused, so the status is excluded here as well.
    return httpStatus >= 200 && httpStatus < 300 && httpStatus != Server::PROCESSING;
}

}  // namespace

// A decode already started runs its own copy, so a new observer counts from the next answer on.
void AnswerProcessor::SetDecodeObserver(DecodeObserver observer) { s_decodeObserver = std::move(observer); }

// Owner, queue and signer are taken by reference and must outlive the processor.
AnswerProcessor::AnswerProcessor(const Server& owner, RequestQueue& queue, RequestSigner& signer,
                                 const std::shared_ptr<ServerCache>& cache,
                                 const platform::Ref<::ServerInterface>& delegate)
    : m_owner(owner), m_queue(queue), m_signer(signer), m_serverCache(cache), m_delegate(delegate) {}

std::weak_ptr<AnswerProcessor> AnswerProcessor::WeakSelf() {
    // The processor has no reference count of its own: this pointer aliases the owner's. Locking
    // it therefore keeps the whole Server alive, and once the Server is gone the lock gives null.
    return std::shared_ptr<AnswerProcessor>(m_owner.weak_from_this().lock(), this);
}

void AnswerProcessor::OnSendCompleted(std::shared_ptr<HTTP::Request> request, std::shared_ptr<QueueItem> item) {
    if (TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance()) {
        // The routine gets a weak pointer, so a pending answer does not hold the server; request
        // and item are passed by value to live in its frame.
        carrier->Run(ProcessResponseRecieved(WeakSelf(), std::move(request), std::move(item)));
    }
}

platform::Routine AnswerProcessor::ProcessResponseRecieved(std::weak_ptr<AnswerProcessor> weak,
                                                           std::shared_ptr<HTTP::Request> request,
                                                           std::shared_ptr<QueueItem> item) {
    {
        // The strong pointer is confined to this block, so the server can be destroyed while the
        // decoding is awaited.
        const std::shared_ptr<AnswerProcessor> processor = weak.lock();
        if (processor == nullptr || item->status == QueueStatus::TIMEOUT) co_return;
        // Stopped before the cancel check, so a cancelled item's timer ends too. A negative
        // time-out, such as NO_RESPONSE_TIMEOUT, has no timer to stop.
        if (item->responseTimeout > 0.0f) processor->m_queue.StopTimeout(*item);
        if (item->status == QueueStatus::CANCELED) co_return;
        if (processor->CheckServerKnownErrors(*request, item)) co_return;
        // CheckServerKnownErrors answers false for a missing response, so it is caught here,
        // before the decoding thread dereferences it.
        if (request->response() == nullptr) {
            processor->m_queue.RetryQueueItem(item, false);
            co_return;
        }
    }
    // Kept in the routine's frame, where the decoding thread fills it by reference during the
    // wait.
    AnswerEnvelope envelope;
    // The request is not touched on the main thread while this runs, and the
    // observer is copied, so the decoding thread reads no shared state. The
    // wait is named: GCC 12 destroys a lambda that is a temporary of a
    // co_await expression twice, which would release the request early.
    TBCore::Utils::WaitForThreadedTask decode([&envelope, request, observer = s_decodeObserver] {
        if (observer) observer();
        envelope = AnswerEnvelope::DecodeOuter(request->response()->Text());
    });
    co_await decode;
    // Locked afresh, since the server may have gone during the wait.
    const std::shared_ptr<AnswerProcessor> processor = weak.lock();
    if (processor == nullptr) co_return;
    processor->HandleDecodedAnswer(item, *request, envelope);
}

void AnswerProcessor::HandleDecodedAnswer(const std::shared_ptr<QueueItem>& item, const HTTP::Request& request,
                                          AnswerEnvelope& envelope) {
    const HTTP::Response& response = *request.response();
    // The usual inner text goes straight into objects; any other is decoded
    // into tables first.
    if (envelope.form == AnswerEnvelope::Form::AnswerText) {
        if (std::optional<InnerAnswerText> read = AnswerTextReader::ReadInner(envelope.innerText)) {
            // Set whatever the inner status says: even a refusal proves that the back end took the
            // request.
            item->answered = true;
            HandleReadAnswer(item, *read);
            return;
        }
        // Leaves the form as Answer or Unreadable, so the AnswerText case of the switch below is
        // there only for completeness.
        envelope.ReadInner();
    }
    if (BackEndAnswered(envelope, response.status())) item->answered = true;
    switch (envelope.form) {
        case AnswerEnvelope::Form::Unreadable:
        case AnswerEnvelope::Form::AnswerText:
            // With no readable envelope the HTTP status serves as the code. A gateway's 502 page
            // gives code 502 and leaves the item unanswered; a 200 with an empty body gives code
            // 200 but marks it answered.
            m_queue.QueueItemError(item, ErrorTable(response.status(), response.message()));
            return;
        case AnswerEnvelope::Form::Failure:
            m_queue.QueueItemError(item, ErrorTable(envelope.failureCode, envelope.failureMessage));
            return;
        case AnswerEnvelope::Form::Answer:
            HandleInnerAnswer(item, envelope.inner);
            return;
    }
}

void AnswerProcessor::HandleInnerAnswer(const std::shared_ptr<QueueItem>& item, JsonTable& inner) {
    KeepServerTime(inner);
    const int32_t code = AnswerEnvelope::StatusCode(inner);
    const std::optional<std::string> message = AnswerEnvelope::StatusMessage(inner);
    JsonValue* resourcesValue = inner.Find("resources");
    JsonTable* resources = resourcesValue != nullptr ? resourcesValue->AsTable() : nullptr;
    // Only 200, 201, 203 and 205 pass; an inner 204 takes the failure path below.
    if (AnswerEnvelope::IsSuccessCode(code)) {
        item->status = QueueStatus::FINISHED;
        // A success code without a resources table is still reported as an error, carrying that
        // code.
        if (resources == nullptr) {
            m_queue.QueueItemError(item, ErrorTable(code, message));
            return;
        }
        const JsonValue* extraData = resources->Find("extra_data");
        // extraData points into the resources that the lambda moves away. This works because
        // DeliverSuccess reads extraData before it calls the lambda, and does not touch it
        // afterwards.
        DeliverSuccess(item, extraData != nullptr ? extraData->AsTable() : nullptr, [&] {
            return m_serverCache->CreateObjectHandler(std::move(*resources), item->cacheKey,
                                                      item->request->cacheToDisk);
        });
        return;
    }
    // Code 0 fails too: left in progress, the request would never end.
    JsonTable error = ErrorTable(code, message);
    // The key is always set on this path, with an empty value when the answer had no resources
    // table.
    error.Set("resources", resources != nullptr ? JsonValue(std::move(*resources)) : JsonValue());
    m_queue.QueueItemError(item, error);
}

// The counterpart of HandleInnerAnswer for an answer read straight into objects; keep the two in
// step when changing how codes are treated.
void AnswerProcessor::HandleReadAnswer(const std::shared_ptr<QueueItem>& item, InnerAnswerText& read) {
    KeepServerTime(read.inner);
    const int32_t code = AnswerEnvelope::StatusCode(read.inner);
    const std::optional<std::string> message = AnswerEnvelope::StatusMessage(read.inner);
    if (AnswerEnvelope::IsSuccessCode(code)) {
        item->status = QueueStatus::FINISHED;
        PreparedResources& resources = read.resources;
        DeliverSuccess(item, resources.extraData ? &*resources.extraData : nullptr, [&] {
            return m_serverCache->CreatePreparedObjectHandler(std::move(resources), item->cacheKey,
                                                      item->request->cacheToDisk);
        });
        return;
    }
    JsonTable error = ErrorTable(code, message);
    // The reader keeps the resources' text too, and only a failure pays for decoding it into
    // tables, since the error carries them in that form.
    error.Set("resources", JSON::JsonDecode(read.resourcesText));
    m_queue.QueueItemError(item, error);
}

void AnswerProcessor::KeepServerTime(const JsonTable& inner) {
    const std::optional<int64_t> serverTime = AnswerEnvelope::ServerTime(inner);
    // An answer without a time leaves the previous offset standing.
    if (!serverTime) return;
    int64_t offset = 0;
    // A clock that far off is no clock: it is ignored rather than overflowing.
    if (__builtin_sub_overflow(*serverTime, TBCore::Utils::TimeUtils::GetEpochTimeMills(), &offset)) return;
    // Server time minus local time in milliseconds: server 1,000,500 against local 1,000,000 keeps
    // 500, to be added to the local clock.
    m_queue.SetLastServerTimeOffset(offset);
}

void AnswerProcessor::DeliverSuccess(const std::shared_ptr<QueueItem>& item, const JsonTable* extraData,
                                     const std::function<std::shared_ptr<ResponseObjectHandler>()>& makeAnswer) {
    // Comes first because this answer's own flag decides whether it is delivered: one that brings
    // the freeze key is held back at once, unless its request ignores freezing. A held answer
    // never reaches makeAnswer, so no handler is created from it.
    ShouldFreezeRequests(extraData);
    if (m_signer.GetAuthDetails().freezeRequests && !item->request->ignoreFrozenRequestsFlag) return;
    std::shared_ptr<ResponseObjectHandler> answer = makeAnswer();
    const std::shared_ptr<CacheSearchCriteria>& hitSearch = item->request->hitCacheSearch;
    // The search runs before the callbacks, which all receive this same handler. A request without
    // hit criteria skips it.
    if (hitSearch != nullptr && hitSearch->includeInServerResponse) {
        answer->SearchCache(hitSearch.get(), item->request->helperCacheSearch);
    }
    // A copy, so a callback that changes the item's list cannot upset the loop.
    const std::vector<QueueCallbacks> callbacks = item->callbacks;
    for (const QueueCallbacks& set : callbacks) {
        if (!set.finished) continue;
        platform::LogFailure("Server: a finished callback failed", [&] { set.finished(answer); });
    }
}

bool AnswerProcessor::ShouldFreezeRequests(const JsonTable* extraData) {
    AuthDetails& identity = m_signer.GetAuthDetails();
    // The key's presence counts, not its value, so even false freezes. An answer without the key
    // lifts an earlier freeze.
    identity.freezeRequests = extraData != nullptr && extraData->Contains(Server::FREEZE_REQUESTS_KEY);
    return identity.freezeRequests;
}

// ---- status handling ----

bool AnswerProcessor::CheckServerKnownErrors(const HTTP::Request& request, const std::shared_ptr<QueueItem>& item) {
    // While paused, special statuses are not acted on again; the response goes on to ordinary
    // decoding.
    if (m_queue.IsQueuePaused()) return false;
    const HTTP::Response* response = request.response();
    if (response == nullptr) return false;
    // Status 0 is no HTTP status, so with an empty text nothing came back and the item is retried.
    if (response->Text().empty() && response->status() == 0) {
        m_queue.RetryQueueItem(item, true);
        return true;
    }
    switch (response->status()) {
        case Server::PROCESSING:
            ProcessProcessing();
            m_queue.RetryQueueItem(item, true);
            return true;
        case Server::LIVE_REDIRECT_ERROR:
            ProcessRedirect();
            m_queue.RetryQueueItem(item, true);
            return true;
        case Server::VERSION_ERROR:
            ProcessUpdateAvailable();
            // True stops the caller, and the item gets neither a retry nor an error here, as with
            // LOCKED below.
            return true;
        case Server::MAINTENANCE_ERROR:
        case Server::SOFT_SERVER_MAINTENANCE:
            ProcessServerMaintenance();
            m_queue.RetryQueueItem(item, true);
            return true;
        case Server::LOCKED:
            ProcessUserLocked();
            return true;
        default:
            return false;
    }
}

void AnswerProcessor::ProcessProcessing() {
    m_queue.SetPaused(true);
    m_queue.StartProcessingPause();
}

void AnswerProcessor::ProcessRedirect() {
    m_queue.SetPaused(true);
    m_signer.SwitchEnvironment();
    // Resuming here cannot end a pause begun elsewhere, because CheckServerKnownErrors gets this
    // far only with the queue running. The caller's retry follows the switch of environment.
    m_queue.SetPaused(false);
}

void AnswerProcessor::ProcessUpdateAvailable() {
    m_queue.SetPaused(true);
    ShowForceUpgradePopUp();
}

// Maintenance ends: the queue resumes after the processing pause, so the
// retry these answers ask for is really sent.
void AnswerProcessor::ProcessServerMaintenance() {
    m_queue.SetPaused(true);
    m_queue.StartProcessingPause();
}

// Unlike maintenance, this starts no timed pause, so nothing here resumes the queue.
void AnswerProcessor::ProcessUserLocked() { m_queue.SetPaused(true); }

void AnswerProcessor::ShowForceUpgradePopUp() {
    ::ServerInterface* delegate = m_delegate.Get();
    // With no delegate or no template the pop-up is skipped, but the queue stays paused, as
    // ProcessUpdateAvailable did that first.
    if (delegate == nullptr) return;
    const std::optional<std::string> popUpTemplate = delegate->GetForceUpgradePopUp();
    if (!popUpTemplate) return;
    TBCore::UI::PopUpBase::ShowPopup<UI::PopupForceUpgrade>(*popUpTemplate, nullptr);
}

}  // namespace TBServer::Server
