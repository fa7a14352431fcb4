// The HTTP server's connection workers. The library hands every accepted
// connection to one worker, which holds it until the connection's first
// request arrives or its keep-alive wait ends; with a fixed pool a crowd of
// connections that send nothing keeps every worker waiting while a real
// request queues behind them. This pool starts another worker whenever a
// connection would otherwise wait, up to MAX_WORKERS; workers stay until the
// server stops.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

class WorkerPool final : public httplib::TaskQueue {
public:
    static constexpr size_t MAX_WORKERS = 512;

    WorkerPool() = default;
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins every worker.
    void shutdown() override;

private:
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    // Workers waiting for a job.
    size_t m_idle = 0;
    bool m_stopping = false;
};

}  // namespace backend
