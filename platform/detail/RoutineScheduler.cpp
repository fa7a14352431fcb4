/*
 * Runs coroutines on behalf of components, one step at a time, until they finish or are stopped.
 * Start runs the first step at once; a step that waits records what it waits for through
 * BeginWait, and one of the two frame phases resumes it later. A step may start or stop routines,
 * itself included, so stopping only sets a flag while the step runs, and AfterStep then drops the
 * frames. Runs that are over stay in m_runs until Compact at the end of a phase.
 */
#include "platform/detail/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/objects/Component.h"
#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"
#include "platform/detail/TimeState.h"
#include "platform/detail/World.h"

namespace platform::detail {

void BeginWait(RoutineRun* run, std::coroutine_handle<> waiter, const WaitState& wait) { run->BeginWait(waiter, wait); }
void SetCurrent(RoutineRun* run, std::coroutine_handle<> current) { run->SetCurrent(current); }
void MarkFinished(RoutineRun* run) { run->MarkFinished(); }

RoutineRun::RoutineRun(uint64_t id, Component& owner, Routine root)
    : m_id(id), m_owner(&owner), m_root(std::move(root)), m_current(m_root.m_handle) {
    // The promise keeps this address, so a run must not move; the scheduler holds runs by
    // unique_ptr, which lets m_runs grow.
    m_root.m_handle.promise().m_run = this;
}

void RoutineRun::Resume() {
    if (IsOver() || m_running) return;
    // While this is set, a Stop from inside the step leaves the frames alone, as a frame must not
    // be destroyed while it executes.
    m_running = true;
    m_wait = {};
    m_current.resume();
    m_running = false;
    AfterStep();
}

void RoutineRun::AfterStep() {
    if (m_stopped) {
        DropFrames();
        return;
    }
    if (!m_finished) return;
    // Rethrown only to turn the exception into text for the log; a stopped run has returned above,
    // so its exception is not reported.
    if (const std::exception_ptr failure = m_root.m_handle.promise().m_exception) {
        RunGuarded([&] { std::rethrow_exception(failure); }, [this](std::optional<std::string_view> reason) {
            World::LogFailure(*m_owner, "Routine", reason.value_or(UNKNOWN_EXCEPTION));
        });
    }
    DropFrames();
}

void RoutineRun::Stop() {
    if (m_stopped) return;
    m_stopped = true;
    if (!m_running) DropFrames();
}

void RoutineRun::DropFrames() {
    // Moved out first: the frames' destructors may stop or start routines.
    Routine frames = std::move(m_root);
    m_current = {};
}

bool RoutineRun::IsReady(int64_t frame) {
    if (IsOver() || m_running || m_owner->IsDestroyPending()) return false;
    // A wait lasts at least until the next frame, even one of zero seconds: begun in frame 10, it
    // is first checked in frame 11.
    if (frame <= m_waitFrame) return false;
    const TimeState& time = GetTimeState();
    switch (m_wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledTime:
            return time.time >= m_waitUntil;
        case WaitKind::RealTime:
            return time.realtime >= m_waitUntil;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Poll: {
            bool keepWaiting = true;
            const bool asked = RunGuarded([&] { keepWaiting = m_wait.keepWaiting(m_wait.target); },
                                          [this](std::optional<std::string_view> reason) {
                                              World::LogFailure(*m_owner, "Routine wait",
                                                                reason.value_or(UNKNOWN_EXCEPTION));
                                          });
            if (asked) return !keepWaiting;
            Stop();
            return false;
        }
    }
    return false;
}

void RoutineRun::BeginWait(std::coroutine_handle<> waiter, const WaitState& wait) {
    // Tolerance for the rounding of summed frame times: 60 frames of 1/60 s
    // must satisfy a one-second wait.
    constexpr double kTimeTolerance = 1e-6;
    const TimeState& time = GetTimeState();
    m_current = waiter;
    m_wait = wait;
    m_waitFrame = time.frameCount;
    // A one-second wait begun at 5.0 is over once the time reaches 5.999999.
    if (wait.kind == WaitKind::ScaledTime) m_waitUntil = time.time + wait.seconds - kTimeTolerance;
    if (wait.kind == WaitKind::RealTime) m_waitUntil = time.realtime + wait.seconds - kTimeTolerance;
}

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler* const scheduler = std::make_unique<RoutineScheduler>().release();
    return *scheduler;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    m_runs.push_back(std::make_unique<RoutineRun>(++m_lastId, owner, std::move(routine)));
    RoutineRun& run = *m_runs.back();
    const RoutineHandle handle{run.Id()};
    run.Resume();
    return handle;
}

void RoutineScheduler::Stop(const Component& owner, RoutineHandle handle) {
    if (!handle) return;
    for (const auto& run : m_runs) {
        if (run->Id() == handle.id && &run->Owner() == &owner) {
            run->Stop();
            // Returning at once matters: Stop may run destructors that start routines, and the
            // loop's iterators would not survive m_runs growing.
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    // Indexed: stopping runs destructors, which may start routines.
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (&m_runs[i]->Owner() == &owner) m_runs[i]->Stop();
    }
}

void RoutineScheduler::RunRoutinePhase() {
    const int64_t frame = GetTimeState().frameCount;
    // Indexed, since a resumed step may append runs. Those are visited in the same pass, but a
    // wait begun in this frame is not ready yet.
    for (size_t i = 0; i < m_runs.size(); ++i) {
        RoutineRun& run = *m_runs[i];
        if (!run.WaitsForEndOfFrame() && run.IsReady(frame)) run.Resume();
    }
    Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
    // Collected first, so a routine that waits for the end of the frame again is resumed once here
    // and not a second time in the same call.
    std::vector<uint64_t> due;
    for (const auto& run : m_runs) {
        if (run->WaitsForEndOfFrame() && !run->IsOver() && !run->Owner().IsDestroyPending()) due.push_back(run->Id());
    }
    // By id, as a routine resumed here may start or stop others.
    for (uint64_t id : due) {
        for (size_t i = 0; i < m_runs.size(); ++i) {
            if (m_runs[i]->Id() != id) continue;
            if (m_runs[i]->WaitsForEndOfFrame()) m_runs[i]->Resume();
            break;
        }
    }
    Compact();
}

size_t RoutineScheduler::ActiveCount() const {
    return static_cast<size_t>(std::count_if(m_runs.begin(), m_runs.end(), [](const auto& run) { return !run->IsOver(); }));
}

void RoutineScheduler::Compact() {
    // A run stopped within its own step is kept until that step has returned, because Resume still
    // uses its members.
    std::erase_if(m_runs, [](const auto& run) { return run->IsOver() && !run->IsRunning(); });
}

}  // namespace platform::detail
