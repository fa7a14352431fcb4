/*
 * Drives the game one frame at a time from a single shared state, which holds the hook lists, the
 * time carried between frames and the in-frame and quitting flags. Step advances the time values
 * first, so every later phase reads the same frame's times, then alternates hooks with component
 * and routine passes. Hooks run through LogFailure, so a throw ends that hook and not the frame.
 * Pause and Quit work outside this sequence and walk the live components directly.
 */
#include "platform/frame/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/Clock.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/frame/Guarded.h"
#include "platform/ui/Input.h"
#include "platform/frame/Log.h"
#include "platform/frame/MainThread.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/detail/RoutineScheduler.h"
#include "platform/detail/SceneState.h"
#include "platform/detail/TimeState.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

struct Hook {
    int id;
    std::function<void()> run;
};

using HookList = std::shared_ptr<const std::vector<Hook>>;
// Relies on EndOfFrame being the last enumerator; a phase declared after it would index past the
// hook array.
constexpr size_t PHASE_COUNT = static_cast<size_t>(Phase::EndOfFrame) + 1;

struct AfterPauseHook {
    int id;
    std::function<void(bool)> run;
};

struct EngineState {
    bool inFrame = false;
    bool quitting = false;
    // Scaled seconds not yet used up by fixed steps, carried into the next frame.
    double fixedAccumulator = 0.0;
    double clockRemainderMillis = 0.0;
    // Shared by phase hooks and after-pause hooks, so an id belongs to one hook across both kinds.
    // The first id given out is 1.
    int lastHookId = 0;
    // Per phase, in the order added. Replaced, never changed in place: a
    // pass holds the list it began with, so a hook may add or remove hooks.
    std::array<HookList, PHASE_COUNT> hooks;
    std::vector<AfterPauseHook> afterPauseHooks;
};

EngineState& State() {
    static EngineState state;
    return state;
}

void RunHooks(Phase phase) {
    // Holding the pointer keeps this list alive while hooks replace it. A hook added during the
    // pass first runs in the next one, and a hook removed during the pass still runs in this one.
    const HookList hooks = State().hooks[static_cast<size_t>(phase)];
    if (!hooks) return;
    for (const Hook& hook : *hooks) {
        if (!hook.run) continue;
        LogFailure("Engine phase hook threw", hook.run, UNKNOWN_EXCEPTION);
    }
}

void RunAfterPauseHooks(bool paused) {
    // A copy: a hook may add or remove hooks.
    const std::vector<AfterPauseHook> hooks = State().afterPauseHooks;
    for (const AfterPauseHook& hook : hooks) {
        if (!hook.run) continue;
        LogFailure("Engine after-pause hook threw", [&] { hook.run(paused); }, UNKNOWN_EXCEPTION);
    }
}

void AdvanceTime(float realDelta) {
    detail::TimeState& time = detail::GetTimeState();
    ++time.frameCount;
    time.unscaledDeltaTime = realDelta;
    // Only deltaTime and time follow the time scale: at an effective scale of 0.5, a 0.02 s frame
    // adds 0.01 to time and 0.02 to unscaledTime and realtime.
    time.deltaTime = realDelta * detail::EffectiveTimeScale(time);
    time.time += time.deltaTime;
    time.unscaledTime += realDelta;
    time.realtime += realDelta;
}

void AdvanceClock(float realDelta) {
    if (!Clock::IsFake()) return;
    // Whole milliseconds go to the clock; the rest is kept so many short
    // frames add up exactly.
    EngineState& state = State();
    state.clockRemainderMillis += static_cast<double>(realDelta) * 1000.0;
    // With frames of 16.7 ms, the first passes on 16 and keeps 0.7; the second reaches 17.4,
    // passes on 17 and keeps 0.4.
    const double whole = std::floor(state.clockRemainderMillis);
    state.clockRemainderMillis -= whole;
    if (whole > 0.0) Clock::AdvanceFake(static_cast<int64_t>(whole));
}

void RunFixedSteps() {
    // Absorbs rounding so 0.02 s of frames make exactly one 0.02 s step.
    constexpr double kTolerance = 1e-6;
    EngineState& state = State();
    detail::TimeState& time = detail::GetTimeState();
    const double step = time.fixedDeltaTime;
    state.fixedAccumulator += time.deltaTime;
    // With no step due, the time stays in the accumulator and pending Starts are left to Step,
    // which runs them before Update.
    if (state.fixedAccumulator + kTolerance < step) return;
    // Start comes before a component's first FixedUpdate as well.
    detail::World::Get().RunStarts();
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is left for the next frame.
    while (state.fixedAccumulator + kTolerance >= step && steps < Engine::MAX_FIXED_STEPS_PER_FRAME) {
        time.inFixedStep = true;
        RunHooks(Phase::FixedStep);
        detail::World::Get().RunPhase(detail::FramePhase::FixedUpdate);
        time.inFixedStep = false;
        state.fixedAccumulator -= step;
        ++steps;
    }
    // True only when the step limit ended the loop. A 2.005 s frame with a 0.02 step runs 50 steps
    // and leaves 1.005; the remainder drops the whole steps still owed and keeps 0.005.
    if (state.fixedAccumulator >= step) state.fixedAccumulator = std::fmod(state.fixedAccumulator, step);
    // The tolerance can start a step slightly early: 0.0199995 counts as 0.02 and leaves a tiny
    // negative amount, which is cleared here.
    if (state.fixedAccumulator < 0.0) state.fixedAccumulator = 0.0;
}

// Clears the in-frame flag even if something unexpected escapes.
struct FrameScope {
    FrameScope() { State().inFrame = true; }
    ~FrameScope() {
        State().inFrame = false;
        // An exception leaving a fixed step skips the reset in RunFixedSteps, so the flag is
        // cleared here too.
        detail::GetTimeState().inFixedStep = false;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace

void Engine::Step(float realDeltaSeconds) {
    EngineState& state = State();
    // A nested frame would also clear the in-frame flag when it ended, while the outer frame was
    // still running.
    if (state.inFrame) {
        Log::Error("Engine::Step called inside a frame; ignored");
        return;
    }
    // The negated comparison catches NaN as well as negative values, and isfinite catches
    // infinity. The frame still runs, with no time passing.
    if (!(realDeltaSeconds >= 0.0f) || !std::isfinite(realDeltaSeconds)) {
        Log::Warning("Engine::Step: frame time " + std::to_string(realDeltaSeconds) + " counted as 0");
        realDeltaSeconds = 0.0f;
    }
    detail::World& world = detail::World::Get();
    detail::RoutineScheduler& routines = detail::RoutineScheduler::Get();
    {
        FrameScope frame;
        AdvanceTime(realDeltaSeconds);
        AdvanceClock(realDeltaSeconds);

        MainThread::Dispatch();

        Input::Sample();
        RunHooks(Phase::Input);

        RunFixedSteps();

        world.RunStarts();
        world.RunPhase(detail::FramePhase::Update);

        routines.RunRoutinePhase();
        RunHooks(Phase::AfterRoutines);

        world.RunPhase(detail::FramePhase::LateUpdate);
        routines.RunEndOfFramePhase();
        RunHooks(Phase::EndOfFrame);
        world.FlushDestroys();
        detail::FinishSceneOperations();
        // Flushed a second time for destroys requested while the scene operations finished.
        world.FlushDestroys();
    }
    // Outside the frame scope, so IsInFrame already answers false during both calls.
    world.FreeDestroyed();
    detail::FreeUnloadedScenes();
}

bool Engine::IsInFrame() { return State().inFrame; }

// Repeated calls with the same value are not filtered: each one notifies the session, the
// components and the hooks again.
void Engine::Pause(bool paused) {
    EngineAnalytics::OnApplicationPause(paused);
    detail::World::Get().ForEachLive(
        [paused](Component& component) {
            detail::World::Guarded(component, "OnApplicationPause",
                                   [&] { component.OnApplicationPause(paused); });
        },
        true);
    RunAfterPauseHooks(paused);
}

void Engine::Quit() {
    EngineState& state = State();
    if (state.quitting) return;
    // Set before the callbacks, so they see IsQuitting as true and a Quit called from one of them
    // returns at once.
    state.quitting = true;
    detail::World::Get().ForEachLive(
        [](Component& component) {
            detail::World::Guarded(component, "OnApplicationQuit", [&] { component.OnApplicationQuit(); });
        },
        false);
    // The final flush, after every quit callback had its chance to write.
    // Save logs its own failure.
    PlayerPrefs::Save();
}

bool Engine::IsQuitting() { return State().quitting; }

int Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
    EngineState& state = State();
    const int id = ++state.lastHookId;
    HookList& list = state.hooks[static_cast<size_t>(phase)];
    // Builds a new list from the old one, leaving a pass in progress on the list it holds.
    auto hooks = list ? std::make_shared<std::vector<Hook>>(*list) : std::make_shared<std::vector<Hook>>();
    hooks->push_back({id, std::move(hook)});
    list = std::move(hooks);
    return id;
}

// The id does not tell its phase, so each list is searched. Lists without a match are not copied,
// and an unknown id changes nothing.
void Engine::RemovePhaseHook(int id) {
    for (HookList& list : State().hooks) {
        if (!list) continue;
        const auto matches = [id](const Hook& hook) { return hook.id == id; };
        if (std::none_of(list->begin(), list->end(), matches)) continue;
        auto hooks = std::make_shared<std::vector<Hook>>(*list);
        std::erase_if(*hooks, matches);
        list = std::move(hooks);
    }
}

int Engine::AddAfterPauseHook(std::function<void(bool paused)> hook) {
    EngineState& state = State();
    const int id = ++state.lastHookId;
    // This list can change in place because RunAfterPauseHooks walks a copy.
    state.afterPauseHooks.push_back({id, std::move(hook)});
    return id;
}

// A hook removed while the after-pause hooks run is still called in that pass if its turn had not
// come.
void Engine::RemoveAfterPauseHook(int id) {
    std::erase_if(State().afterPauseHooks, [id](const AfterPauseHook& hook) { return hook.id == id; });
}

}  // namespace platform
