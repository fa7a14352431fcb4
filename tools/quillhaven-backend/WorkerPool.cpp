#include "tools/quillhaven-backend/WorkerPool.h"

#include <utility>

namespace backend {

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    // A worker started but not yet waiting is not counted idle, so each job
    // beyond the idle workers gets a worker of its own.
    if (m_jobs.size() > m_idle && m_workers.size() < MAX_WORKERS) {
        m_workers.emplace_back([this] { Work(); });
    }
    m_jobReady.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        workers.swap(m_workers);
    }
    m_jobReady.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void WorkerPool::Work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idle;
        m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idle;
        if (m_jobs.empty()) return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace backend
