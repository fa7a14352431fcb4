#include "platform/detail/ReplaceQueue.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/detail/Immortal.h"
#include "platform/frame/Log.h"

namespace platform::detail {
namespace {

struct Job {
    std::string path;
    std::variant<StartedReplace, std::function<void()>> work;
};

// Everything below is guarded by `mutex`; the writer holds it only to take
// a job and to count it done, never while it syncs.
struct QueueState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    // Paths with a replacement waiting or running, with how many.
    std::unordered_map<std::string, int> unfinished;
    bool writerRunning = false;
    bool failedSinceWaitForAll = false;
    bool held = false;
    bool hooksInstalled = false;
    std::unique_ptr<std::thread> writer;
    // A forked child's copies of its parents' writer handles: those threads
    // do not exist in the child, so the handles are neither joined nor
    // destroyed.
    std::vector<std::unique_ptr<std::thread>> writersOfParents;
};

QueueState& State() {
    static Immortal<QueueState> s_state;
    return s_state.Get();
}

void Report(const std::optional<std::string>& error) {
    if (error) Log::Warning("Files: " + *error);
}

// Only this thread sees a failed sync or rename: it says so itself.
// Answers whether the job failed.
bool Run(Job& job) {
    if (auto* replace = std::get_if<StartedReplace>(&job.work)) {
        const std::optional<std::string> error = replace->Finish();
        Report(error);
        return error.has_value();
    }
    std::get<std::function<void()>>(job.work)();
    return false;
}

void CountDone(QueueState& state, const std::string& path) {
    const auto found = state.unfinished.find(path);
    if (found != state.unfinished.end() && --found->second == 0) state.unfinished.erase(found);
}

void WriterLoop() {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.changed.wait(lock, [&] { return !state.held || state.waiting.empty(); });
        if (state.waiting.empty()) break;
        Job job = std::move(state.waiting.front());
        state.waiting.pop_front();
        lock.unlock();
        const bool failed = Run(job);
        lock.lock();
        state.failedSinceWaitForAll = state.failedSinceWaitForAll || failed;
        CountDone(state, job.path);
        state.changed.notify_all();
    }
    state.writerRunning = false;
    state.changed.notify_all();
}

// The writer clears its flag under the lock and then only returns, so a
// caller holding the lock that sees the flag down may join at once.
void JoinEndedWriterLocked(QueueState& state) {
    if (state.writerRunning || !state.writer) return;
    state.writer->join();
    state.writer.reset();
}

void PrepareFork() { State().mutex.lock(); }
void AfterForkInParent() { State().mutex.unlock(); }
void AfterForkInChild() {
    QueueState& state = State();
    // The parent's writer finishes the parent's replacements; the child's
    // copies only close their descriptors.
    state.waiting.clear();
    state.unfinished.clear();
    if (state.writer) state.writersOfParents.push_back(std::move(state.writer));
    state.writerRunning = false;
    state.failedSinceWaitForAll = false;
    state.held = false;
    state.mutex.unlock();
}

void InstallHooksLocked(QueueState& state) {
    if (state.hooksInstalled) return;
    state.hooksInstalled = true;
    ::pthread_atfork(PrepareFork, AfterForkInParent, AfterForkInChild);
    // A program that returns from main or calls exit still finishes its files.
    std::atexit([] { ReplaceQueue::WaitForAll(); });
}

void Enqueue(Job job) {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    InstallHooksLocked(state);
    if (!state.writerRunning) {
        JoinEndedWriterLocked(state);
        try {
            state.writer = std::make_unique<std::thread>(WriterLoop);
        } catch (const std::system_error&) {
            // No thread to be had: finish here, after what came before.
            lock.unlock();
            const bool failed = Run(job);
            lock.lock();
            state.failedSinceWaitForAll = state.failedSinceWaitForAll || failed;
            return;
        }
        state.writerRunning = true;
    }
    ++state.unfinished[job.path];
    state.waiting.push_back(std::move(job));
    state.changed.notify_all();
}

}  // namespace

void ReplaceQueue::HandOver(StartedReplace replace) {
    std::string path = replace.Path();
    Enqueue(Job{std::move(path), std::move(replace)});
}

void ReplaceQueue::HandOver(const std::string& path, std::function<void()> job) {
    Enqueue(Job{path, std::move(job)});
}

void ReplaceQueue::WaitFor(const std::string& path) {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    if (state.unfinished.empty()) return;
    state.changed.wait(lock, [&] { return !state.unfinished.contains(path); });
}

bool ReplaceQueue::WaitForAll() {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return !state.writerRunning; });
    JoinEndedWriterLocked(state);
    return !std::exchange(state.failedSinceWaitForAll, false);
}

void ReplaceQueue::HoldForTests(bool hold) {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    state.held = hold;
    state.changed.notify_all();
}

}  // namespace platform::detail
