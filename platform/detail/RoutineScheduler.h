// Engine-internal: the running routines and the waits they are suspended on.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/frame/Routine.h"

namespace platform {
class Component;
}

namespace platform::detail {

// One started routine: the root coroutine, the innermost one that is running
// (a nested routine awaited by it), and what it waits for.
class RoutineRun {
public:
    RoutineRun(uint64_t id, Component& owner, Routine root);

    uint64_t Id() const { return m_id; }
    Component& Owner() const { return *m_owner; }
    bool IsOver() const { return m_finished || m_stopped; }
    bool IsRunning() const { return m_running; }

    void Resume();
    // Destroys the coroutine frames now, or once the running step returns.
    void Stop();
    // Whether the wait is over, for the routine phase; a poll that throws
    // stops the routine (logged).
    bool IsReady(int64_t frame);
    bool WaitsForEndOfFrame() const { return m_wait.kind == WaitKind::EndOfFrame; }

    void BeginWait(std::coroutine_handle<> waiter, const WaitState& wait);
    void SetCurrent(std::coroutine_handle<> current) { m_current = current; }
    void MarkFinished() { m_finished = true; }

private:
    void AfterStep();
    void DropFrames();

    uint64_t m_id;
    Component* m_owner;
    Routine m_root;
    std::coroutine_handle<> m_current;
    WaitState m_wait;
    int64_t m_waitFrame = 0;
    double m_waitUntil = 0.0;
    bool m_finished = false;
    bool m_stopped = false;
    bool m_running = false;
};

class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const Component& owner, RoutineHandle handle);
    void StopAll(const Component& owner);

    void RunRoutinePhase();
    void RunEndOfFramePhase();
    size_t ActiveCount() const;

    RoutineScheduler() = default;

private:
    void Compact();

    uint64_t m_lastId = 0;
    std::vector<std::unique_ptr<RoutineRun>> m_runs;
};

}  // namespace platform::detail
