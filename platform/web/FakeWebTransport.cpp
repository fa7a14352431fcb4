/*
 * Answers web requests from a script instead of a network. Send settles the outcome up front: it
 * picks a reply, turns it into a due time and a response, then either posts the completion or
 * parks it in the pending list. A hook at the end of the frame takes out the entries that have
 * fallen due and posts them the same way. One mutex guards the replies, the responder and both
 * lists; it is released before a responder or a delivery runs.
 */
#include "platform/web/FakeWebTransport.h"

#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/frame/Engine.h"
#include "platform/frame/MainThread.h"
#include "platform/frame/Time.h"

namespace platform {

namespace {

// An infinite due time fails every "dueTime <= now" check, so such an entry stays in the pending
// list for as long as the state lives.
constexpr double NEVER = std::numeric_limits<double>::infinity();

struct Pending {
    double dueTime;
    std::optional<WebResponse> response;
    WebCompletion onComplete;
    std::shared_ptr<WebOperation> operation;
};

// Marks the operation done before posting, so IsDone can already be true while the completion
// still waits for the main thread. The lambda is mutable because it moves the result out, which
// makes it good for one call.
void Deliver(Pending pending) {
    pending.operation->MarkDone();
    MainThread::Post([callback = std::move(pending.onComplete), result = std::move(pending.response)]() mutable {
        if (callback) callback(std::move(result));
    });
}

// The completion a reply makes, and when it is due.
std::pair<double, std::optional<WebResponse>> Resolve(const FakeWebTransport::Reply& reply, const WebRequest& request,
                                                      double now) {
    using Kind = FakeWebTransport::Reply::Kind;
    switch (reply.kind) {
        case Kind::Answer:
            return {now + reply.delaySeconds, WebResponse{reply.status, reply.body, reply.error}};
        case Kind::NotAttempted:
            return {now + reply.delaySeconds, std::nullopt};
        case Kind::Hang:
            break;
    }
    // Nothing moves, so the low-speed window alone decides.
    if (!request.stall.CutsSlowTransfers()) return {NEVER, std::nullopt};
    // The reply's own delay plays no part here: with the default window of 30 seconds, a request
    // sent at 12.0 falls due at 42.0.
    return {now + request.stall.lowSpeedWindowSeconds, WebResponse{0, {}, FakeWebTransport::TIMED_OUT_TEXT}};
}

}  // namespace

// Shared so that the frame hook can watch it weakly; the hook's lock keeps it alive through one
// DeliverDue even if the transport is dropped meanwhile.
struct FakeWebTransport::State {
    mutable std::mutex mutex;
    std::deque<Reply> replies;
    Responder responder;
    std::vector<WebRequest> sent;
    std::vector<Pending> pending;

    // The responder runs outside the lock, so it may call the transport.
    Reply NextReply(const WebRequest& request) {
        Responder answer;
        {
            const std::lock_guard lock(mutex);
            if (!replies.empty()) {
                Reply reply = std::move(replies.front());
                replies.pop_front();
                return reply;
            }
            // A copy, so a SetResponder call made while the responder runs does not replace the
            // function being called.
            answer = responder;
        }
        return answer ? answer(request) : Reply::Hang();
    }

    // Collects under the lock and delivers after it. Entries due in the same frame go out in list
    // order, not by due time: with A listed first and due at 5.0, and B due at 4.0, a frame at 6.0
    // posts A before B.
    void DeliverDue() {
        const double now = Time::realtimeSinceStartupAsDouble();
        std::vector<Pending> due;
        {
            const std::lock_guard lock(mutex);
            for (auto it = pending.begin(); it != pending.end();) {
                if (it->dueTime <= now) {
                    due.push_back(std::move(*it));
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (Pending& item : due) Deliver(std::move(item));
    }
};

FakeWebTransport::Reply FakeWebTransport::Reply::Answer(int status, std::string body, std::string error) {
    // Answer(404, body) gets "HTTP/1.1 404", while Answer(200, body) keeps an empty error and so
    // reads as a success.
    if (error.empty() && status >= 400) error = "HTTP/1.1 " + std::to_string(status);
    return Reply{Kind::Answer, status, std::move(body), std::move(error), 0.0f};
}

FakeWebTransport::Reply FakeWebTransport::Reply::LostConnection(std::string error) {
    // Still an answer in kind, because the completion receives a response; NotAttempted is the
    // reply that gives it none.
    return Reply{Kind::Answer, 0, {}, std::move(error), 0.0f};
}

FakeWebTransport::Reply FakeWebTransport::Reply::NotAttempted() { return Reply{Kind::NotAttempted, 0, {}, {}, 0.0f}; }

FakeWebTransport::Reply FakeWebTransport::Reply::Hang() { return Reply{Kind::Hang, 0, {}, {}, 0.0f}; }

FakeWebTransport::Reply FakeWebTransport::Reply::After(float seconds) const {
    // Changes a copy, so one reply can be reused with several delays. A second After replaces the
    // first delay and does not add to it.
    Reply delayed = *this;
    delayed.delaySeconds = seconds;
    return delayed;
}

FakeWebTransport::FakeWebTransport() : m_state(std::make_shared<State>()) {
    // The hook holds the state weakly and is never removed, so a transport
    // dropped at exit never reaches into an engine that is already gone.
    std::weak_ptr<State> weak = m_state;
    Engine::AddPhaseHook(Phase::EndOfFrame, [weak] {
        if (auto state = weak.lock()) state->DeliverDue();
    });
}

void FakeWebTransport::QueueReply(Reply reply) {
    const std::lock_guard lock(m_state->mutex);
    m_state->replies.push_back(std::move(reply));
}

void FakeWebTransport::SetResponder(Responder responder) {
    const std::lock_guard lock(m_state->mutex);
    m_state->responder = std::move(responder);
}

std::vector<WebRequest> FakeWebTransport::GetSentRequests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->sent;
}

size_t FakeWebTransport::GetSentCount() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->sent.size();
}

size_t FakeWebTransport::GetPendingCount() const {
    const std::lock_guard lock(m_state->mutex);
    // A reply without delay goes straight to Deliver and never enters this list.
    return m_state->pending.size();
}

std::shared_ptr<WebOperation> FakeWebTransport::Send(WebRequest request, WebCompletion onComplete) {
    auto operation = std::make_shared<WebOperation>();
    // One clock reading serves both the due time and the check below, so a zero delay gives
    // dueTime equal to now and counts as immediate.
    const double now = Time::realtimeSinceStartupAsDouble();
    // Comes before the request is moved into the sent list, since the responder and Resolve read
    // it. A responder that asks for the sent requests therefore does not find the current one yet.
    const Reply reply = m_state->NextReply(request);
    auto [dueTime, response] = Resolve(reply, request, now);
    Pending pending{dueTime, std::move(response), std::move(onComplete), operation};
    std::optional<Pending> immediate;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->sent.push_back(std::move(request));
        if (dueTime <= now) {
            immediate = std::move(pending);
        } else {
            m_state->pending.push_back(std::move(pending));
        }
    }
    if (immediate) Deliver(std::move(*immediate));
    return operation;
}

}  // namespace platform
