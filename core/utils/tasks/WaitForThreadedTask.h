// A wait for timed routines that keeps the routine suspended while an action
// runs on a worker thread of its own:
//
//     platform::Routine Decode(std::string text) {
//         JsonValue decoded;
//         WaitForThreadedTask parse([&] { decoded = Parse(text); });
//         co_await parse;  // named: see the note on temporaries in Routine.h
//         Use(decoded);  // the action's writes are visible here
//     }
//
// The action must not call the engine, which is main-thread only. A wait
// object serves one action and is not reused.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace TBCore::Utils {

class WaitForThreadedTask {
public:
    enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

    // Starts the action at once on a new thread. Every thread runs at normal
    // priority; the priority is taken for the callers' sake only.
    explicit WaitForThreadedTask(std::function<void()> task, ThreadPriority priority = ThreadPriority::Normal);
    // Waits for the action to end: a routine stopped early must not leave the
    // action writing into data the routine owned.
    ~WaitForThreadedTask();

    WaitForThreadedTask(const WaitForThreadedTask&) = delete;
    WaitForThreadedTask& operator=(const WaitForThreadedTask&) = delete;

    // True until the action has returned or thrown.
    bool KeepWaiting() const;

private:
    // Runs the action, then clears the flag. An action that throws is logged
    // and counts as finished, so its routine never stays suspended.
    void Run();

    // Touched only by the thread that runs it until that thread is joined.
    std::function<void()> m_task;

    // Cleared with release order once the action ends and read with acquire
    // order, which makes the action's writes visible to the resumed routine.
    std::atomic<bool> isRunning{true};
    std::thread m_thread;
};

}  // namespace TBCore::Utils
