// Lifecycle callbacks, their order, execution order, and what callbacks may
// safely do to the world they run in.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/frame/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Steps an engine frame by frame and compares the callbacks it makes with the exact sequence
// expected. Recorders and hooks append to one shared list, which TakeCalls empties, so each
// comparison covers the time since the last one. Awake and OnEnable run directly inside the call
// that adds or activates something. Start, fixed steps, Update and LateUpdate run inside Step,
// each phase going through all components before the next begins. The later cases cover changes
// made from within callbacks, exceptions, pausing, quitting and hooks.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records every callback as "<tag>.<callback>".
class Recorder : public Component {
public:
    explicit Recorder(std::string tag, int order = 0) : m_tag(std::move(tag)), m_order(order) {}

    // The order comes from each instance and not from the class, so one test can mix several
    // orders; lower values run first.
    int ExecutionOrder() const override { return m_order; }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Record("Quit"); }

private:
    void Record(const char* callback) { Calls().push_back(m_tag + "." + callback); }

    std::string m_tag;
    int m_order;
};

// Fixed steps depend on the frame time; most cases leave them out.
std::vector<std::string> TakeCalls(bool withFixedSteps = false) {
    // The shared list is emptied before filtering, so fixed steps left out here are gone and do
    // not turn up in a later call.
    std::vector<std::string> calls = std::exchange(Calls(), {});
    // Matching the ending removes FixedUpdate entries of any tag, but keeps "hook.FixedStep".
    if (!withFixedSteps) std::erase_if(calls, [](const std::string& call) { return call.ends_with(".FixedUpdate"); });
    return calls;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(EngineLifecycle, AwakeAndOnEnableRunAtAddStartBeforeFirstUpdate) {
    testsupport::TestEngine engine;
    GameObject& object = GameObject::Create("A");
    object.AddComponent<Recorder>("a");
    EXPECT_EQ(TakeCalls(), (Strings{"a.Awake", "a.OnEnable"}));

    engine.Step();
    // Start belongs to the first frame only, which is why the second frame's list lacks it.
    EXPECT_EQ(TakeCalls(), (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"a.Update", "a.LateUpdate"}));
}

TEST(EngineLifecycle, InactiveObjectWakesOnFirstActivation) {
    testsupport::TestEngine engine;
    GameObject& parent = GameObject::Create("Parent");
    // Switched off before the components are added; otherwise AddComponent would run their Awake
    // at once.
    parent.SetActive(false);
    GameObject& child = GameObject::Create("Child", &parent);
    // The child's component is created before the parent's on purpose. Activation walks the
    // hierarchy and wakes the parent first, while Start, Update and LateUpdate follow creation
    // order and call the child first.
    child.AddComponent<Recorder>("child");
    parent.AddComponent<Recorder>("parent");
    engine.Step();
    EXPECT_TRUE(TakeCalls().empty());
    // The child's own flag stays on; only the combined state is off because of its parent.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"child.Start", "parent.Start", "child.Update", "parent.Update", "child.LateUpdate",
                                    "parent.LateUpdate"}));

    // Awake happens once; a later activation only enables.
    parent.SetActive(false);
    EXPECT_EQ(TakeCalls(), (Strings{"parent.OnDisable", "child.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"parent.OnEnable", "child.OnEnable"}));
}

TEST(EngineLifecycle, DisabledComponentWakesButIsNotEnabledOrUpdated) {
    testsupport::TestEngine engine;
    GameObject& object = GameObject::Create("A");
    // Adding to an inactive object delays Awake, which leaves time to disable the component before
    // OnEnable could run.
    object.SetActive(false);
    auto& recorder = object.AddComponent<Recorder>("a");
    recorder.SetEnabled(false);
    object.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"a.Awake"}));
    // A disabled component does not get Start either. It is held back until the first frame after
    // enabling, even though Awake ran long before.
    engine.Step();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(recorder.IsActiveAndEnabled());

    recorder.SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Strings{"a.OnEnable"}));
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
    recorder.SetEnabled(false);
    // Setting the state it already has calls nothing, so only one OnDisable is noted.
    recorder.SetEnabled(false);
    EXPECT_EQ(TakeCalls(), (Strings{"a.OnDisable"}));
}

TEST(EngineLifecycle, ExecutionOrderThenCreationOrderWithinEachPhase) {
    testsupport::TestEngine engine;
    GameObject& object = GameObject::Create("A");
    // The orders are 10, -5, 0 and 0, so "first" leads and "late" comes last. The two zeros keep
    // their creation order even across objects: "second" on B was made before "third" on A.
    object.AddComponent<Recorder>("late", 10);
    object.AddComponent<Recorder>("first", -5);
    GameObject::Create("B").AddComponent<Recorder>("second");
    object.AddComponent<Recorder>("third");
    TakeCalls();

    // With the fixed step as long as the frame, the frame holds exactly one FixedUpdate round.
    Time::SetFixedDeltaTime(engine.FrameTime());
    engine.Step();
    EXPECT_EQ(TakeCalls(true),
              (Strings{"first.Start", "second.Start", "third.Start", "late.Start", "first.FixedUpdate",
                       "second.FixedUpdate", "third.FixedUpdate", "late.FixedUpdate", "first.Update", "second.Update",
                       "third.Update", "late.Update", "first.LateUpdate", "second.LateUpdate", "third.LateUpdate",
                       "late.LateUpdate"}));
}

namespace {

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("update failed"); }
};

class Counter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

}  // namespace

TEST(EngineLifecycle, ThrowingCallbackIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    // Created first with the same order, so it throws before the counter's turn in each frame. A
    // count of 2 shows that neither the rest of the frame nor the next frame is lost.
    GameObject::Create("Faulty").AddComponent<Thrower>();
    auto& counter = GameObject::Create("Healthy").AddComponent<Counter>();
    engine.Step(2);
    EXPECT_EQ(counter.updates, 2);
    EXPECT_TRUE(log.Contains("Update of 'Faulty' threw: update failed"));
}

namespace {

// Adds a sibling component and a new object from inside Update.
class Spawner : public Component {
public:
    void Update() override {
        // Without this guard each frame would add two more components, and the second frame's list
        // would contain further Awake entries.
        if (spawned) return;
        spawned = true;
        GetGameObject().AddComponent<Recorder>("sibling");
        GameObject::Create("Spawned").AddComponent<Recorder>("spawned");
    }
    bool spawned = false;
};

// Deactivates another object from its Update, before that one updates.
class Deactivator : public Component {
public:
    explicit Deactivator(GameObject& target) : m_target(&target) {}
    // Comes before the target's order of 0, so the target is switched off before its turn in the
    // same phase.
    int ExecutionOrder() const override { return -1; }
    void Update() override {
        // The Ref reads null once the target is destroyed, in which case there is nothing to
        // switch off.
        if (m_target) m_target->SetActive(false);
    }

private:
    Ref<GameObject> m_target;
};

}  // namespace

TEST(EngineLifecycle, ComponentsAddedDuringUpdateWakeAtOnceAndStartNextFrame) {
    testsupport::TestEngine engine;
    GameObject::Create("A").AddComponent<Spawner>();
    engine.Step();
    // Awake and OnEnable run nested inside the spawner's Update. The new components then stay out
    // of the rest of this frame, LateUpdate included, so that Start comes before any update.
    EXPECT_EQ(TakeCalls(), (Strings{"sibling.Awake", "sibling.OnEnable", "spawned.Awake", "spawned.OnEnable"}));
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"sibling.Start", "spawned.Start", "sibling.Update", "spawned.Update",
                                    "sibling.LateUpdate", "spawned.LateUpdate"}));
}

TEST(EngineLifecycle, ObjectDeactivatedEarlierInThePhaseIsNotUpdated) {
    testsupport::TestEngine engine;
    GameObject& target = GameObject::Create("Target");
    target.AddComponent<Recorder>("target");
    engine.Step();
    TakeCalls();
    GameObject::Create("Switch").AddComponent<Deactivator>(target);
    engine.Step();
    // OnDisable is called at once from within the Update phase, and neither Update nor LateUpdate
    // follows for the target.
    EXPECT_EQ(TakeCalls(), (Strings{"target.OnDisable"}));
}

TEST(EngineLifecycle, PauseReachesActiveEnabledComponentsAndQuitReachesAllLiveOnes) {
    testsupport::TestEngine engine;
    GameObject::Create("A").AddComponent<Recorder>("active");
    GameObject::Create("B").AddComponent<Recorder>("disabled").SetEnabled(false);
    GameObject& inactive = GameObject::Create("C");
    // Inactive before it gets its component, so that component never wakes. It still receives the
    // quit callback, though not the pause.
    inactive.SetActive(false);
    inactive.AddComponent<Recorder>("inactive");
    GameObject& doomed = GameObject::Create("D");
    doomed.AddComponent<Recorder>("doomed");
    engine.Step();
    // No Step follows, so the object is still marked and not yet removed when pause and quit go
    // out. Being marked is enough to leave it out of both.
    Destroy(doomed);
    TakeCalls();

    Engine::Pause(true);
    Engine::Pause(false);
    EXPECT_EQ(TakeCalls(), (Strings{"active.Pause", "active.Resume"}));

    EXPECT_FALSE(Engine::IsQuitting());
    Engine::Quit();
    EXPECT_TRUE(Engine::IsQuitting());
    EXPECT_EQ(TakeCalls(), (Strings{"active.Quit", "disabled.Quit", "inactive.Quit"}));
    // Quitting a second time calls nobody again.
    Engine::Quit();
    EXPECT_TRUE(TakeCalls().empty());
}

namespace {

// Keeps only the keys it is asked to write. The list is shared because the backend itself is
// handed over to PlayerPrefs, while the test still has to read what arrived.
class RecordingBackend : public PlayerPrefsBackend {
public:
    explicit RecordingBackend(std::shared_ptr<std::vector<std::string>> keys) : m_keys(std::move(keys)) {}
    // Returns a snapshot with no entries, not an empty optional: loading worked and nothing was
    // stored.
    std::optional<PrefsSnapshot> Load() override { return PrefsSnapshot{}; }
    bool Apply(const PrefsChanges& changes) override {
        for (const auto& [key, value] : changes.entries) m_keys->push_back(key);
        return true;
    }

private:
    std::shared_ptr<std::vector<std::string>> m_keys;
};

class QuitWriter : public Component {
public:
    // Writes as late as possible: the key can only reach the backend if the flush comes after the
    // quit callbacks.
    void OnApplicationQuit() override { PlayerPrefs::SetInt("written_at_quit", 1); }
};

}  // namespace

TEST(EngineLifecycle, QuitFlushesPlayerPreferencesAfterTheQuitCallbacks) {
    testsupport::TestEngine engine;
    auto saved = std::make_shared<std::vector<std::string>>();
    ASSERT_TRUE(PlayerPrefs::UseBackend(std::make_unique<RecordingBackend>(saved)));
    GameObject::Create("Writer").AddComponent<QuitWriter>();
    Engine::Quit();
    EXPECT_EQ(*saved, (Strings{"written_at_quit"}));
}

TEST(EngineLifecycle, PhaseHooksRunInTheirPlaceInTheFrame) {
    testsupport::TestEngine engine;
    GameObject::Create("A").AddComponent<Recorder>("a");
    // One fixed step per frame, so the fixed hook and FixedUpdate each appear exactly once below.
    Time::SetFixedDeltaTime(engine.FrameTime());
    engine.Step();
    TakeCalls();
    // The hooks are added roughly against the order of the frame, so the result shows that the
    // phase decides their place, not the registration.
    Engine::AddPhaseHook(Phase::EndOfFrame, [] { Calls().push_back("hook.EndOfFrame"); });
    Engine::AddPhaseHook(Phase::AfterRoutines, [] { Calls().push_back("hook.AfterRoutines"); });
    Engine::AddPhaseHook(Phase::FixedStep, [] { Calls().push_back("hook.FixedStep"); });
    const int input = Engine::AddPhaseHook(Phase::Input, [] { Calls().push_back("hook.Input"); });
    // Leaves no entry of its own; the complete list below shows that a throwing hook does not stop
    // the frame.
    Engine::AddPhaseHook(Phase::Input, [] { throw std::runtime_error("hook failed"); });
    engine.Step();
    // The fixed hook runs before FixedUpdate, and AfterRoutines falls between Update and
    // LateUpdate.
    EXPECT_EQ(TakeCalls(true), (Strings{"hook.Input", "hook.FixedStep", "a.FixedUpdate", "a.Update", "hook.AfterRoutines",
                                    "a.LateUpdate", "hook.EndOfFrame"}));
    Engine::RemovePhaseHook(input);
    engine.Step();
    // The throwing Input hook is still registered but notes nothing, so the first entry is now the
    // fixed hook's.
    EXPECT_EQ(TakeCalls(true).front(), "hook.FixedStep");
}

TEST(EngineLifecycle, AfterPauseHooksRunOnceEveryComponentHadItsPauseCallback) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    GameObject::Create("A").AddComponent<Recorder>("a");
    const int first = Engine::AddAfterPauseHook([](bool paused) {
        Calls().push_back(std::string("hook.") + (paused ? "Pause" : "Resume"));
    });
    // Placed between two working hooks, so "last hook" in the list proves that later hooks run
    // after one has thrown.
    Engine::AddAfterPauseHook([](bool) { throw std::runtime_error("hook failed"); });
    Engine::AddAfterPauseHook([](bool) { Calls().push_back("last hook"); });
    // A component made after the hooks is still told before them.
    GameObject::Create("B").AddComponent<Recorder>("b");
    engine.Step();
    TakeCalls();

    Engine::Pause(true);
    Engine::Pause(false);
    // Each switch finishes with all components before its first hook runs, and the hooks keep the
    // order in which they were added.
    EXPECT_EQ(TakeCalls(), (Strings{"a.Pause", "b.Pause", "hook.Pause", "last hook", "a.Resume", "b.Resume",
                                    "hook.Resume", "last hook"}));
    EXPECT_TRUE(log.Contains("hook failed"));

    // Removal by the returned number takes out this hook alone; the throwing one and the last one
    // stay.
    Engine::RemoveAfterPauseHook(first);
    Engine::Pause(true);
    EXPECT_EQ(TakeCalls(), (Strings{"a.Pause", "b.Pause", "last hook"}));
}

TEST(EngineLifecycle, StepInsideAFrameIsRefused) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    int frames = 0;
    Engine::AddPhaseHook(Phase::EndOfFrame, [&] {
        ++frames;
        // Called while the outer frame is still running. If it were carried out, its own end of
        // frame would reach this hook again, and frames would rise above 1.
        Engine::Step(0.1f);
    });
    engine.Step();
    EXPECT_EQ(frames, 1);
    // The refused call does not advance the engine's frame number either.
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_TRUE(log.Contains("inside a frame"));
}
