/*
 * Passes finished requests from whichever thread queues them to the main thread. Enqueue appends
 * to a queue guarded by a mutex, and Update takes requests from its front until it is empty,
 * running each one's completion action. Singleton must have made the component for Update to be
 * called, but the queue does not depend on it.
 */
#include "server/http/ResponseCallbackDispatcher.h"

#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Guarded.h"
#include "server/http/HttpRequest.h"

namespace HTTP {

namespace {

struct CompletedQueue {
    std::mutex mutex;
    std::deque<std::shared_ptr<Request>> requests;
};

CompletedQueue& Completed() {
    static CompletedQueue queue;
    return queue;
}

// The lock ends with this call, before the action runs, so an action can lead to another Enqueue
// without deadlock.
std::shared_ptr<Request> TakeNext() {
    CompletedQueue& queue = Completed();
    const std::lock_guard lock(queue.mutex);
    if (queue.requests.empty()) return nullptr;
    std::shared_ptr<Request> next = std::move(queue.requests.front());
    queue.requests.pop_front();
    return next;
}

}  // namespace

ResponseCallbackDispatcher& ResponseCallbackDispatcher::Singleton() {
    if (ResponseCallbackDispatcher* live = s_singleton.Get()) return *live;
    platform::GameObject& object = platform::GameObject::Create(OBJECT_NAME);
    platform::DontDestroyOnLoad(object);
    ResponseCallbackDispatcher& dispatcher = object.AddComponent<ResponseCallbackDispatcher>();
    s_singleton.Reset(&dispatcher);
    return dispatcher;
}

void ResponseCallbackDispatcher::Enqueue(std::shared_ptr<Request> request) {
    // A null entry would look like an empty queue to Update and end its loop early.
    if (!request) return;
    CompletedQueue& queue = Completed();
    const std::lock_guard lock(queue.mutex);
    queue.requests.push_back(std::move(request));
}

void ResponseCallbackDispatcher::Update() {
    // One action that throws must not hold back the others.
    while (std::shared_ptr<Request> request = TakeNext()) {
        // A request queued by an action is still picked up in this same pass.
        platform::LogFailure("HTTP completion action failed", [&] { request->RunCompletedCallback(); });
    }
}

}  // namespace HTTP
