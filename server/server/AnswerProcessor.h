// The back-end client's answer processing: what happens to a queue item when
// its send completes. The special HTTP statuses pause, switch the
// environment or retry; the body is decoded on a background thread; the
// inner status code decides between the callers' finished and error actions,
// and a successful answer's objects enter the cache before its finished
// actions run.
//
// Main thread only, but for the decodes.
#pragma once

#include <functional>
#include <memory>

#include "core/utils/json/JsonValue.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"
#include "server/ServerInterface.h"
#include "server/server/QueueItem.h"

namespace HTTP {
class Request;
}

namespace TBServer::Server {

class AnswerEnvelope;
struct InnerAnswerText;
class ResponseObjectHandler;
class RequestQueue;
class RequestSigner;
class Server;
class ServerCache;

class AnswerProcessor {
public:
    // Lets tests see where answer texts are decoded: called on the decoding
    // thread, right before each decode that starts after it was set. Null
    // removes it. Main thread only.
    using DecodeObserver = std::function<void()>;
    static void SetDecodeObserver(DecodeObserver observer);

    // The routine of a completed send holds `owner` weakly, so an owner that
    // is gone ends it. `cache` and `delegate` are the owner's, set at its
    // initialisation.
    AnswerProcessor(const Server& owner, RequestQueue& queue, RequestSigner& signer,
                    const std::shared_ptr<ServerCache>& cache, const platform::Ref<::ServerInterface>& delegate);
    AnswerProcessor(const AnswerProcessor&) = delete;
    AnswerProcessor& operator=(const AnswerProcessor&) = delete;

    // Starts the processing of one completed send.
    void OnSendCompleted(std::shared_ptr<HTTP::Request> request, std::shared_ptr<QueueItem> item);

    // Status handling of a completed send; true when it dealt with it.
    bool CheckServerKnownErrors(const HTTP::Request& request, const std::shared_ptr<QueueItem>& item);
    // Sets the frozen-request mode from an answer's extra data and answers it.
    bool ShouldFreezeRequests(const TBCore::Utils::JsonTable* extraData);

private:
    // The decoded answer is handed on, its resources moved into the objects
    // they make rather than copied.
    void HandleDecodedAnswer(const std::shared_ptr<QueueItem>& item, const HTTP::Request& request,
                             AnswerEnvelope& envelope);
    void HandleInnerAnswer(const std::shared_ptr<QueueItem>& item, TBCore::Utils::JsonTable& inner);
    // The same for an inner answer read straight from its text.
    void HandleReadAnswer(const std::shared_ptr<QueueItem>& item, InnerAnswerText& read);
    void KeepServerTime(const TBCore::Utils::JsonTable& inner);
    // Sets the frozen-request mode from the answer's extra data, then makes
    // the answer's handler and runs the finished actions unless frozen.
    void DeliverSuccess(const std::shared_ptr<QueueItem>& item, const TBCore::Utils::JsonTable* extraData,
                        const std::function<std::shared_ptr<ResponseObjectHandler>()>& makeAnswer);

    void ProcessProcessing();
    void ProcessRedirect();
    void ProcessUpdateAvailable();
    void ProcessServerMaintenance();
    void ProcessUserLocked();
    void ShowForceUpgradePopUp();

    // This processor, alive for as long as its owner is.
    std::weak_ptr<AnswerProcessor> WeakSelf();
    static platform::Routine ProcessResponseRecieved(std::weak_ptr<AnswerProcessor> weak,
                                                     std::shared_ptr<HTTP::Request> request,
                                                     std::shared_ptr<QueueItem> item);

    const Server& m_owner;
    RequestQueue& m_queue;
    RequestSigner& m_signer;
    const std::shared_ptr<ServerCache>& m_serverCache;
    const platform::Ref<::ServerInterface>& m_delegate;

    static inline DecodeObserver s_decodeObserver;
};

}  // namespace TBServer::Server
