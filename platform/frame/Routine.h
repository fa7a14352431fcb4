// Timed routines: C++20 coroutines stepped once per frame on a component.
//
//     platform::Routine Blink(platform::Ref<Lamp> lamp, float period) {
//         while (lamp) {
//             lamp->Toggle();
//             co_await platform::WaitForSeconds{period};
//         }
//     }
//     StartRoutine(Blink(this, 0.5f));
//
// Rules:
// - Coroutines take their parameters BY VALUE. A reference parameter dangles
//   after the first suspension.
// - Never write a capturing coroutine lambda: its captures live in the lambda
//   object, which is gone after the first suspension. Use a member or free
//   function instead.
// - `this` in a member routine is safe: the routine stops when its component
//   is destroyed or its object deactivated.
//
// A routine may co_await:
//   WaitForSeconds{s}          scaled time; frozen while the time scale is 0
//   WaitForSecondsRealtime{s}  unscaled time
//   NextFrame{}                the next frame's routine phase
//   WaitForEndOfFrame{}        the end of this frame (after LateUpdate)
//   WaitUntil{predicate}       polled once per frame until it answers true
//   another Routine            runs it to its end, then resumes; its
//                              exception (if any) rethrows here
//   any object with `bool KeepWaiting()`, polled once per frame until it
//                              answers false (the object must outlive the wait:
//                              name it in a local first; GCC 12 destroys
//                              temporaries of a co_await expression, such as a
//                              lambda passed to the wait, twice)
// Except for WaitForEndOfFrame, a wait is first checked in the routine phase
// of the frame after the one in which it began.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;  // an empty predicate does not wait
};

template <class W>
concept CustomWait = requires(W& wait) {
    { wait.KeepWaiting() } -> std::convertible_to<bool>;
};

// Identifies a started routine; empty when the start was refused.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {

class RoutineRun;

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, EndOfFrame, Poll };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    // Poll: answers true while the routine must keep waiting.
    bool (*keepWaiting)(void* target) = nullptr;
    void* target = nullptr;
};

// Implemented by the routine scheduler.
void BeginWait(RoutineRun* run, std::coroutine_handle<> waiter, const WaitState& wait);
void SetCurrent(RoutineRun* run, std::coroutine_handle<> current);
void MarkFinished(RoutineRun* run);

template <class T>
bool PollKeepWaiting(void* target) {
    return static_cast<bool>(static_cast<T*>(target)->KeepWaiting());
}

inline bool PollWaitUntil(void* target) {
    const auto& predicate = static_cast<const WaitUntil*>(target)->predicate;
    return predicate && !predicate();
}

struct WaitAwaiter {
    RoutineRun* run;
    WaitState wait;

    bool await_ready() const noexcept { return run == nullptr; }
    void await_suspend(std::coroutine_handle<> waiter) const { BeginWait(run, waiter, wait); }
    void await_resume() const noexcept {}
};

}  // namespace detail

class Routine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // False for a moved-from or default-constructed routine.
    bool IsValid() const { return static_cast<bool>(m_handle); }
    bool IsDone() const { return !m_handle || m_handle.done(); }

private:
    friend class detail::RoutineRun;
    struct ChildAwaiter;

    explicit Routine(Handle handle) : m_handle(handle) {}
    void Reset() {
        if (m_handle) std::exchange(m_handle, {}).destroy();
    }

    Handle m_handle;
};

struct Routine::ChildAwaiter {
    Handle child;
    detail::RoutineRun* run;

    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) const noexcept;
    void await_resume() const;
};

class Routine::promise_type {
public:
    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) const noexcept {
            promise_type& promise = self.promise();
            if (promise.m_parent) {
                detail::SetCurrent(promise.m_run, promise.m_parent);
                return promise.m_parent;
            }
            detail::MarkFinished(promise.m_run);
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void return_void() {}
    void unhandled_exception() { m_exception = std::current_exception(); }

    detail::WaitAwaiter await_transform(WaitForSeconds wait) const {
        return {m_run, {detail::WaitKind::ScaledTime, wait.seconds}};
    }
    detail::WaitAwaiter await_transform(WaitForSecondsRealtime wait) const {
        return {m_run, {detail::WaitKind::RealTime, wait.seconds}};
    }
    detail::WaitAwaiter await_transform(NextFrame) const { return {m_run, {detail::WaitKind::NextFrame}}; }
    detail::WaitAwaiter await_transform(WaitForEndOfFrame) const { return {m_run, {detail::WaitKind::EndOfFrame}}; }
    detail::WaitAwaiter await_transform(const WaitUntil& wait) const {
        return {m_run, {detail::WaitKind::Poll, 0.0, &detail::PollWaitUntil, const_cast<WaitUntil*>(&wait)}};
    }
    template <class W>
        requires CustomWait<std::remove_reference_t<W>>
    detail::WaitAwaiter await_transform(W&& wait) const {
        using Target = std::remove_reference_t<W>;
        void* target = const_cast<void*>(static_cast<const void*>(std::addressof(wait)));
        return {m_run, {detail::WaitKind::Poll, 0.0, &detail::PollKeepWaiting<Target>, target}};
    }
    ChildAwaiter await_transform(Routine&& child) const { return {child.m_handle, m_run}; }
    ChildAwaiter await_transform(Routine& child) const { return {child.m_handle, m_run}; }

private:
    friend class Routine;
    friend class detail::RoutineRun;

    detail::RoutineRun* m_run = nullptr;
    std::coroutine_handle<> m_parent;
    std::exception_ptr m_exception;
};

inline std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) const noexcept {
    promise_type& promise = child.promise();
    promise.m_parent = parent;
    promise.m_run = run;
    detail::SetCurrent(run, child);
    return child;
}

inline void Routine::ChildAwaiter::await_resume() const {
    if (child && child.promise().m_exception) std::rethrow_exception(child.promise().m_exception);
}

}  // namespace platform
