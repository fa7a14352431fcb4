#include "platform/frame/MainThread.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/Guarded.h"

namespace platform {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Queue& GetQueue() {
    // Never destroyed: a worker thread may still post while the process exits.
    static Queue* const queue = std::make_unique<Queue>().release();
    return *queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    Queue& queue = GetQueue();
    const std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

size_t MainThread::PendingCount() {
    Queue& queue = GetQueue();
    const std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

void MainThread::Dispatch() {
    Queue& queue = GetQueue();
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(queue.mutex);
        due.swap(queue.work);
    }
    for (auto& work : due) {
        LogFailure("Main-thread work threw", work, UNKNOWN_EXCEPTION);
    }
}

}  // namespace platform
