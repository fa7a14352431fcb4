// Timed routines: every kind of wait, nesting, stopping and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Routine.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Tests coroutines that components start and the engine resumes frame by frame. Mark adds a name
// and the current frame number to this shared list, and TakeCalls hands the list over and empties
// it, so a comparison checks order and timing together and sees only what happened since the last
// one. A typical test starts a routine on a Carrier, steps the engine and compares the list. What
// stands before a routine's first wait runs inside StartRoutine and so carries the frame of the
// call.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }
using Strings = std::vector<std::string>;

void Mark(const std::string& what) { Calls().push_back(what + "@" + std::to_string(Time::frameCount())); }

// Adds nothing to Component; routines need a component to run on, and its name shows up in the
// log.
class Carrier : public Component {};

Carrier& MakeCarrier(const char* name = "Carrier") { return GameObject::Create(name).AddComponent<Carrier>(); }

Routine AwaitSeconds(float seconds) {
    Mark("begin");
    co_await WaitForSeconds{seconds};
    Mark("end");
}

Routine AwaitRealtime(float seconds) {
    Mark("begin");
    co_await WaitForSecondsRealtime{seconds};
    Mark("end");
}

Routine AwaitFrames(int frames) {
    Mark("begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Mark("end");
}

Routine AwaitFlag(const bool* flag) {
    Mark("begin");
    // The condition reads through the pointer at every poll, so the flag must live as long as the
    // routine does.
    co_await WaitUntil{[flag] { return *flag; }};
    Mark("end");
}

// A wait object of the kind the background-thread wait is.
struct Countdown {
    int remaining;
    // Answers before it decrements: a count of 2 gives true, true, then false. The third poll ends
    // the wait, which is why the table below expects frame 3 for two polls.
    bool KeepWaiting() { return remaining-- > 0; }
};

Routine AwaitCountdown(int polls) {
    Mark("begin");
    co_await Countdown{polls};
    Mark("end");
}

}  // namespace

TEST(Routine, FirstStepRunsInsideStartRoutineAndEachWaitResumesWhenDue) {
    struct Case {
        const char* name;
        // A function and not a finished routine, so that each coroutine is made only when its case
        // begins.
        Routine (*make)();
        int64_t endFrame;
    };
    // 60 frames of 1/60 s each; a wait is first checked the frame after it began.
    const Case cases[] = {
        {"one second scaled", [] { return AwaitSeconds(1.0f); }, 60},
        {"zero seconds", [] { return AwaitSeconds(0.0f); }, 1},
        {"half a second real time", [] { return AwaitRealtime(0.5f); }, 30},
        {"three frames", [] { return AwaitFrames(3); }, 3},
        {"custom wait polled twice", [] { return AwaitCountdown(2); }, 3},
    };
    testsupport::TestEngine engine;
    Carrier& carrier = MakeCarrier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine whose frame count keeps rising, so the expected end is
        // counted from here.
        const int64_t start = Time::frameCount();
        const RoutineHandle handle = carrier.StartRoutine(c.make());
        EXPECT_TRUE(handle);
        EXPECT_EQ(TakeCalls(), (Strings{"begin@" + std::to_string(start)}));
        // Longer than the longest wait in the table, so a routine that resumed late or twice would
        // also show up in the list.
        engine.Step(100);
        EXPECT_EQ(TakeCalls(), (Strings{"end@" + std::to_string(start + c.endFrame)}));
    }
}

TEST(Routine, WaitUntilIsPolledOncePerFrameUntilTrue) {
    testsupport::TestEngine engine;
    Carrier& carrier = MakeCarrier();
    // Static, so it outlives the engine and whatever routine still holds its address.
    static bool flag = false;
    carrier.StartRoutine(AwaitFlag(&flag));
    engine.Step(5);
    EXPECT_EQ(TakeCalls(), (Strings{"begin@0"}));
    // Set between frames 5 and 6, so frame 6 is the first whose poll can see it.
    flag = true;
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"end@6"}));
}

TEST(Routine, ScaledWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsRun) {
    testsupport::TestEngine engine;
    Carrier& carrier = MakeCarrier();
    Time::SetTimeScale(0.0f);
    carrier.StartRoutine(AwaitSeconds(0.5f));
    carrier.StartRoutine(AwaitRealtime(0.5f));
    TakeCalls();
    engine.Step(120);
    // Half a second of real time is 30 frames. The scaled wait is still pending after 120 because
    // scaled time has not moved.
    EXPECT_EQ(TakeCalls(), (Strings{"end@30"}));
    EXPECT_EQ(Time::time(), 0.0f);

    Time::SetTimeScale(2.0f);
    // At double speed 15 frames make 15 / 60 * 2 = 0.5 s of scaled time. The frozen frames counted
    // for nothing, so the wait ends at 120 + 15.
    engine.Step(15);
    EXPECT_EQ(TakeCalls(), (Strings{"end@135"}));
}

TEST(Routine, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    testsupport::TestEngine engine;
    struct Late : Component {
        void Update() override {
            // Starting from Update puts the routine's first step ahead of LateUpdate in frame 2,
            // and the end of that same frame is still to come.
            if (Time::frameCount() == 2) StartRoutine(AtEnd());
        }
        void LateUpdate() override { Mark("LateUpdate"); }
        Routine AtEnd() {
            Mark("routine begin");
            co_await WaitForEndOfFrame{};
            Mark("end of frame");
            // A wait begun at the end of a frame lasts until the end of the next one; resuming it
            // in the same pass would mark frame 2 twice.
            co_await WaitForEndOfFrame{};
            Mark("end of next frame");
        }
    };
    GameObject::Create("Late").AddComponent<Late>();
    engine.Step(3);
    EXPECT_EQ(TakeCalls(), (Strings{"LateUpdate@1", "routine begin@2", "LateUpdate@2", "end of frame@2", "LateUpdate@3",
                                    "end of next frame@3"}));
}

namespace {

Routine Inner(bool fail) {
    Mark("inner begin");
    co_await NextFrame{};
    // Comes after a wait, so the exception leaves a step that the engine resumed and not the
    // StartRoutine call.
    if (fail) throw std::runtime_error("inner failed");
    Mark("inner end");
}

Routine Outer(bool fail) {
    Mark("outer begin");
    try {
        // The inner routine begins at once, in the same frame, and the outer one continues in the
        // frame in which it ends. Its exception comes out of this expression, where an ordinary
        // catch can take it.
        co_await Inner(fail);
    } catch (const std::exception& error) {
        Mark(std::string("outer caught ") + error.what());
    }
    // Placed after the handler because C++ does not allow co_await inside a catch block. It also
    // shows that the outer routine can wait again after a failure.
    co_await Inner(false);
    Mark("outer end");
}

}  // namespace

TEST(Routine, AwaitedRoutineRunsToItsEndAndPassesItsExceptionUp) {
    testsupport::TestEngine engine;
    Carrier& carrier = MakeCarrier();
    carrier.StartRoutine(Outer(false));
    engine.Step(3);
    EXPECT_EQ(TakeCalls(), (Strings{"outer begin@0", "inner begin@0", "inner end@1", "inner begin@1", "inner end@2",
                                    "outer end@2"}));
    carrier.StartRoutine(Outer(true));
    engine.Step(3);
    EXPECT_EQ(TakeCalls(), (Strings{"outer begin@3", "inner begin@3", "outer caught inner failed@4", "inner begin@4",
                                    "inner end@5", "outer end@5"}));
}

namespace {

// Takes the name by value because the coroutine outlives the call: a reference would be left
// pointing at the caller's temporary string.
Routine Ticker(std::string name) {
    // Has no end of its own, so ticks cease only when something stops the routine.
    while (true) {
        Mark(name);
        co_await NextFrame{};
    }
}

Routine FailAfterOneFrame() {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

}  // namespace

TEST(Routine, ThrowingRoutineIsLoggedAndStoppedWithoutStoppingTheFrame) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    Carrier& carrier = MakeCarrier("Faulty");
    carrier.StartRoutine(FailAfterOneFrame());
    // Runs on the same component and was started after the failing one, so its ticks in frames 1
    // to 3 show that a failure stops neither its siblings nor the rest of the frame.
    carrier.StartRoutine(Ticker("tick"));
    struct Counter : Component {
        void LateUpdate() override { ++lateUpdates; }
        int lateUpdates = 0;
    };
    auto& counter = GameObject::Create("Counter").AddComponent<Counter>();
    engine.Step(3);
    EXPECT_TRUE(log.Contains("Routine of 'Faulty' threw: routine failed"));
    EXPECT_EQ(TakeCalls(), (Strings{"tick@0", "tick@1", "tick@2", "tick@3"}));
    EXPECT_EQ(counter.lateUpdates, 3);
}

TEST(Routine, StopsByHandleAndWithItsComponentOrObject) {
    testsupport::TestEngine engine;
    Carrier& byHandle = MakeCarrier("ByHandle");
    Carrier& destroyed = MakeCarrier("Destroyed");
    Carrier& deactivated = MakeCarrier("Deactivated");
    Carrier& disabled = MakeCarrier("Disabled");
    const RoutineHandle handle = byHandle.StartRoutine(Ticker("handle"));
    byHandle.StartRoutine(Ticker("kept"));
    destroyed.StartRoutine(Ticker("destroyed"));
    deactivated.StartRoutine(Ticker("deactivated"));
    disabled.StartRoutine(Ticker("disabled"));
    // Drops the marks made while starting, leaving only what runs after the stops below.
    TakeCalls();

    // Stops the one routine the handle names; the other one on this component goes on as "kept".
    byHandle.StopRoutine(handle);
    Destroy(destroyed);
    deactivated.GetGameObject().SetActive(false);
    disabled.SetEnabled(false);  // disabling alone keeps routines running
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"kept@1", "disabled@1"}));

    byHandle.StopAllRoutines();
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"disabled@2"}));
    // Deactivating ended the routine for good, so activating the object again does not bring it
    // back.
    deactivated.GetGameObject().SetActive(true);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"disabled@3"}));
}

TEST(Routine, StartIsRefusedOnAnInactiveObject) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    Carrier& carrier = MakeCarrier("Sleeping");
    carrier.GetGameObject().SetActive(false);
    // A routine does not run until it is started, so a refused one leaves no mark at all.
    EXPECT_FALSE(carrier.StartRoutine(Ticker("never")));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(log.Contains("StartRoutine on 'Sleeping' refused"));

    carrier.GetGameObject().SetActive(true);
    // An empty Routine holds no coroutine and gets an empty handle even on an active object.
    EXPECT_FALSE(carrier.StartRoutine(Routine{}));
}

TEST(Routine, RoutineMayDestroyItsOwnComponent) {
    testsupport::TestEngine engine;
    struct Suicidal : Component {
        Routine Run() {
            co_await NextFrame{};
            Mark("destroying");
            // Frees the component whose routine is running. The coroutine's own frame has to last
            // until its next wait, and after this line the body must not touch members; Mark is a
            // free function and stays usable.
            DestroyImmediate(*this);
            Mark("after destroy");
            // The routine is dropped at this wait, since its component no longer exists to resume
            // it.
            co_await NextFrame{};
            Mark("never");
        }
    };
    auto& suicidal = GameObject::Create("S").AddComponent<Suicidal>();
    suicidal.StartRoutine(suicidal.Run());
    engine.Step(3);
    EXPECT_EQ(TakeCalls(), (Strings{"destroying@1", "after destroy@1"}));
}

namespace {

// Polled on the main thread while a worker finishes.
struct ThreadDone {
    const std::atomic<bool>* done;
    // The acquire load pairs with the release store that sets the flag, so what the storing thread
    // wrote before it is visible once the wait ends.
    bool KeepWaiting() { return !done->load(std::memory_order_acquire); }
};

Routine AwaitThread(const std::atomic<bool>* done) {
    co_await ThreadDone{done};
    Mark("thread done");
}

}  // namespace

TEST(Routine, CustomWaitOnAnotherThreadResumesInTheFirstFrameAfterItFinished) {
    testsupport::TestEngine engine;
    Carrier& carrier = MakeCarrier();
    static std::atomic<bool> done{false};
    carrier.StartRoutine(AwaitThread(&done));
    engine.Step(3);
    EXPECT_TRUE(TakeCalls().empty());
    // Stored by the test itself between two frames, not by a real worker, which makes the resuming
    // frame exactly 4.
    done.store(true, std::memory_order_release);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"thread done@4"}));
}
