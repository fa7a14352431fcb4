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

#include "platform/detail/Immortal.h"
#include "platform/frame/Log.h"

namespace platform::detail {
namespace {

// Everything below is guarded by `mutex`; the writer holds it only to take
// a job and to count it done, never while it syncs.
struct QueueState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<StartedReplace> waiting;
    // Paths with a replacement waiting or running, with how many.
    std::unordered_map<std::string, int> unfinished;
    bool writerRunning = false;
    bool held = false;
    bool hooksInstalled = false;
    std::unique_ptr<std::thread> writer;
    // A forked child's copy of the writer's handle: that thread does not
    // exist in the child, so the handle is neither joined nor destroyed.
    std::unique_ptr<std::thread> writerOfParent;
};

QueueState& State() {
    static Immortal<QueueState> s_state;
    return s_state.Get();
}

void Report(const std::optional<std::string>& error) {
    if (error) Log::Warning("Files: " + *error);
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
        StartedReplace replace = std::move(state.waiting.front());
        state.waiting.pop_front();
        lock.unlock();
        const std::optional<std::string> error = replace.Finish();
        // Only this thread sees a failed sync or rename: it says so itself.
        Report(error);
        lock.lock();
        CountDone(state, replace.Path());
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
    state.writerOfParent = std::move(state.writer);
    state.writerRunning = false;
    state.held = false;
    state.mutex.unlock();
}

void InstallHooksLocked(QueueState& state) {
    if (state.hooksInstalled) return;
    state.hooksInstalled = true;
    ::pthread_atfork(PrepareFork, AfterForkInParent, AfterForkInChild);
    // A program that returns from main or calls exit still finishes its files.
    std::atexit(ReplaceQueue::WaitForAll);
}

}  // namespace

void ReplaceQueue::HandOver(StartedReplace replace) {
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
            Report(replace.Finish());
            return;
        }
        state.writerRunning = true;
    }
    ++state.unfinished[replace.Path()];
    state.waiting.push_back(std::move(replace));
    state.changed.notify_all();
}

void ReplaceQueue::WaitFor(const std::string& path) {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    if (state.unfinished.empty()) return;
    state.changed.wait(lock, [&] { return !state.unfinished.contains(path); });
}

void ReplaceQueue::WaitForAll() {
    QueueState& state = State();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return !state.writerRunning; });
    JoinEndedWriterLocked(state);
}

void ReplaceQueue::HoldForTests(bool hold) {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    state.held = hold;
    state.changed.notify_all();
}

}  // namespace platform::detail
