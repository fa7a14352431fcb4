// The frame loop. Step runs one frame in this order:
//   1. main-thread dispatch (MainThread::Post)
//   2. pointer sampling, then Phase::Input hooks (UI event dispatch)
//   3. fixed steps at fixedDeltaTime over the scaled time: Phase::FixedStep
//      hooks (physics), then FixedUpdate (pending Starts run first, so Start
//      precedes a component's first FixedUpdate too)
//   4. Start for new components, then Update
//   5. routines, then Phase::AfterRoutines hooks (animator)
//   6. LateUpdate, end-of-frame waits, Phase::EndOfFrame hooks (UI layout),
//      deferred destroys, scene loads and unloads
// Within a phase components run by ExecutionOrder(), then creation order.
// Everything here is main-thread only.
#pragma once

#include <functional>

namespace platform {

enum class Phase { Input, FixedStep, AfterRoutines, EndOfFrame };

class Engine {
public:
    // At most this many fixed steps per frame; a longer frame drops the rest,
    // so one huge frame time cannot stall the loop.
    static constexpr int MAX_FIXED_STEPS_PER_FRAME = 50;

    // realDeltaSeconds is the frame's real duration; negative or non-finite
    // values count as 0 (logged). Also advances a fake Clock by it. A Step
    // from inside a frame is refused (logged).
    static void Step(float realDeltaSeconds);
    static bool IsInFrame();

    // The engine's analytics session learns of it first (a long enough
    // pause begins a new session), then OnApplicationPause goes to every
    // active and enabled component, then the after-pause hooks run with the
    // same flag.
    static void Pause(bool paused);
    // OnApplicationQuit to every live component, then the player-preferences
    // flush. Runs once; later calls do nothing.
    static void Quit();
    static bool IsQuitting();

    // Hooks run in the order added; one that throws is logged and the frame
    // goes on. The id removes the hook.
    static int AddPhaseHook(Phase phase, std::function<void()> hook);
    static void RemovePhaseHook(int id);

    // Run by Pause once every component had its OnApplicationPause, for work
    // that must see all of it (saving what the callbacks changed). In the
    // order added; one that throws is logged and the others still run. The
    // id removes the hook.
    static int AddAfterPauseHook(std::function<void(bool paused)> hook);
    static void RemoveAfterPauseHook(int id);
};

}  // namespace platform
