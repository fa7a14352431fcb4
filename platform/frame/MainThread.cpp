#include "platform/frame/MainThread.h"

#include <atomic>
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
    // Whether work holds anything, set and cleared under the mutex, so a
    // frame with nothing posted takes no lock.
    std::atomic<bool> waiting{false};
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
    queue.waiting.store(true, std::memory_order_release);
}

size_t MainThread::PendingCount() {
    Queue& queue = GetQueue();
    const std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

void MainThread::Dispatch() {
    Queue& queue = GetQueue();
    if (!queue.waiting.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(queue.mutex);
        due.swap(queue.work);
        queue.waiting.store(false, std::memory_order_relaxed);
    }
    for (auto& work : due) {
        LogFailure("Main-thread work threw", work, UNKNOWN_EXCEPTION);
    }
}

}  // namespace platform
