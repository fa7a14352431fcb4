// Deferred and immediate destruction, and what a destroyed object still sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Destroys objects and components in small worlds and checks which callbacks still run, in what
// order, and when a Ref starts to read null. Components append entries to one shared list, and
// TakeCalls empties it for comparison with the whole expected sequence, so a missing, extra or
// misplaced callback fails. Where only the destruction matters, a test first runs a frame and
// discards its entries. Destroy needs a later Step to complete, while DestroyImmediate shows its
// effect before the next statement.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The exchange returns the entries and leaves an empty list, so each call yields only what
// happened since the one before.
std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }

using Strings = std::vector<std::string>;

// Notes the callbacks from Update onwards. Awake, OnEnable and Start leave no entry, so a new
// Recorder is silent until its first Update or its removal.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : m_tag(std::move(tag)) {}
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* callback) { Calls().push_back(m_tag + "." + callback); }
    std::string m_tag;
};

// Destroys a target from its Update and checks the target is still usable.
class Killer : public Component {
public:
    explicit Killer(Object& target) : m_target(&target) {}
    // Runs before the Recorders, which keep the default order, so the target is already marked
    // when its own Update would come in the same frame.
    int ExecutionOrder() const override { return -1; }
    void Update() override {
        if (m_target == nullptr) return;
        Destroy(*m_target);
        Calls().push_back("killed, still named " + m_target->GetName());
        // The plain pointer would dangle once the frame has ended, and the test runs another frame
        // after that, so it is used once and cleared.
        m_target = nullptr;
    }

private:
    Object* m_target;
};

}  // namespace

TEST(EngineDestroy, DestroyedObjectLivesUntilTheEndOfTheFrameWithoutFurtherCallbacks) {
    testsupport::TestEngine engine;
    GameObject& victim = GameObject::Create("Victim");
    victim.AddComponent<Recorder>("victim");
    GameObject& child = GameObject::Create("Child", &victim);
    child.AddComponent<Recorder>("child");
    engine.Step();
    TakeCalls();
    const Ref<GameObject> victimRef(victim);
    // The child is never destroyed by name; this Ref shows that destruction reaches components
    // further down the hierarchy.
    const Ref<Recorder> childComponent(child.GetComponent<Recorder>());

    GameObject::Create("Killer").AddComponent<Killer>(victim);
    bool aliveAtEndOfFrame = false;
    const int hook = Engine::AddPhaseHook(Phase::EndOfFrame, [&] {
        // At the EndOfFrame hooks the victim is marked but still whole, which places the real
        // removal after them.
        aliveAtEndOfFrame = victimRef && victim.IsDestroyPending() && !victim.IsDestroyed();
    });
    engine.Step();
    Engine::RemovePhaseHook(hook);

    EXPECT_TRUE(aliveAtEndOfFrame);
    // Neither Update nor LateUpdate appears for the marked objects. OnDisable runs through the
    // whole hierarchy before the first OnDestroy, parent before child in both rounds.
    EXPECT_EQ(TakeCalls(), (Strings{"killed, still named Victim", "victim.OnDisable", "child.OnDisable",
                                    "victim.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childComponent);
    EXPECT_EQ(victimRef.Get(), nullptr);
    // The one root left is the Killer's own object.
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootCount(), 1);
    engine.Step();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST(EngineDestroy, DestroyedComponentGoesAtTheEndOfTheFrameAndItsObjectStays) {
    testsupport::TestEngine engine;
    GameObject& object = GameObject::Create("Holder");
    auto& doomed = object.AddComponent<Recorder>("doomed");
    object.AddComponent<Recorder>("kept");
    engine.Step();
    TakeCalls();
    const Ref<Recorder> doomedRef(doomed);

    Destroy(doomed);
    // Destroying a component already marked changes nothing: the list below holds a single
    // OnDisable and a single OnDestroy for it.
    Destroy(doomed);
    EXPECT_TRUE(doomedRef);
    // A marked component can still be looked up until the frame ends, even though it gets no more
    // updates.
    EXPECT_EQ(object.GetComponent<Recorder>(), &doomed);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"kept.Update", "kept.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"}));
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(object.GetComponentCount(), 1);
    EXPECT_FALSE(object.IsDestroyPending());
}

namespace {

// A second copy removes itself from inside its own Awake, as scene
// singletons do.
class OnlyOne : public Component {
public:
    void Awake() override {
        // The first instance finds null and registers itself below. A later copy finds another
        // pointer, removes itself and returns, so s_first keeps naming the first one.
        if (s_first != nullptr && s_first != this) {
            DestroyImmediate(*this);
            // Still safe to touch: the memory lives until the end of the frame.
            removedSelf = IsDestroyed();
            return;
        }
        s_first = this;
    }
    // Writes 1 when the enabled instance is the registered one. A copy that was wrongly enabled
    // would write 0.
    void OnEnable() override { Calls().push_back("OnEnable " + std::to_string(GetInstanceId() == s_first->GetInstanceId())); }
    void OnDestroy() override { Calls().push_back("OnDestroy"); }

    bool removedSelf = false;
    static inline OnlyOne* s_first = nullptr;
};

}  // namespace

TEST(EngineDestroy, DestroyImmediateRemovesOneComponentAtOnceEvenFromItsOwnAwake) {
    testsupport::TestEngine engine;
    GameObject& first = GameObject::Create("First");
    first.AddComponent<OnlyOne>();
    GameObject& second = GameObject::Create("Second");
    second.AddComponent<Recorder>("sibling");
    auto& copy = second.AddComponent<OnlyOne>();
    const Ref<OnlyOne> copyRef(copy);

    // This reads the destroyed copy through a plain reference, so it has to come before the Step
    // that ends the frame. The Ref already reads null although the memory is still there.
    EXPECT_TRUE(copy.removedSelf);
    EXPECT_FALSE(copyRef);
    // The only OnEnable belongs to the first instance. The copy is never enabled, yet its
    // OnDestroy runs.
    EXPECT_EQ(TakeCalls(), (Strings{"OnEnable 1", "OnDestroy"}));
    EXPECT_EQ(second.GetComponent<OnlyOne>(), nullptr);
    EXPECT_EQ(second.GetComponentCount(), 1);
    EXPECT_EQ(FindObjectsOfType<OnlyOne>().size(), 1u);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"sibling.Update", "sibling.LateUpdate"}));
}

TEST(EngineDestroy, DestroyBeforeAwakeFinishesSkipsEnableAndUpdate) {
    testsupport::TestEngine engine;
    struct SelfDestruct : Component {
        // Awake runs inside AddComponent, so the object is marked before its component could be
        // enabled. OnDestroy is still delivered at the end of the frame.
        void Awake() override { Destroy(GetGameObject()); }
        void OnEnable() override { Calls().push_back("OnEnable"); }
        void Update() override { Calls().push_back("Update"); }
        void OnDestroy() override { Calls().push_back("OnDestroy"); }
    };
    GameObject::Create("Copy").AddComponent<SelfDestruct>();
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"OnDestroy"}));
}

TEST(EngineDestroy, ObjectsCreatedAndDestroyedFromOnDestroyAreHandled) {
    testsupport::TestEngine engine;
    struct Chain : Component {
        explicit Chain(int remaining) : m_remaining(remaining) {}
        void OnDestroy() override {
            Calls().push_back("OnDestroy " + std::to_string(m_remaining));
            if (m_remaining == 0) return;
            // A new object, destroyed in turn: handled in the same frame.
            Destroy(GameObject::Create("Next").AddComponent<Chain>(m_remaining - 1).GetGameObject());
        }
        int m_remaining;
    };
    // Starting at 2, each OnDestroy creates and destroys a successor with one less, until 0
    // returns early. All three entries come from the single Step below, so destruction goes on
    // until nothing is left waiting.
    Destroy(GameObject::Create("Head").AddComponent<Chain>(2).GetGameObject());
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"OnDestroy 2", "OnDestroy 1", "OnDestroy 0"}));
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootCount(), 0);
}

TEST(EngineDestroy, ReparentingOutOfAnObjectBeingDestroyedIsRefused) {
    testsupport::TestEngine engine;
    struct Rescuer : Component {
        // Without the refusal, the child would become a root in the middle of its parent's
        // destruction and outlive it, leaving one root instead of none.
        void OnDestroy() override { GetTransform().SetParent(nullptr); }
    };
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent);
    child.AddComponent<Rescuer>();
    const Ref<GameObject> childRef(child);
    Destroy(parent);
    engine.Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootCount(), 0);
}

TEST(EngineDestroy, ObjectsHeldPastTheirDestructionCannotGainChildrenOrComponents) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    GameObject& gone = GameObject::Create("Gone");
    // Outside a frame a load completes at once; the old scene's objects are
    // destroyed now and their memory lasts until the end of the next frame.
    SceneManager::LoadScene("Empty");
    ASSERT_TRUE(gone.IsDestroyed());

    struct Late : Component {
        void Update() override { ++updates; }
        int updates = 0;
    };
    // Creation under a destroyed parent still succeeds, but the new object gets no parent, so it
    // does not share the fate of Gone.
    const Ref<GameObject> orphan(GameObject::Create("Orphan", &gone));
    // The caller still receives a usable reference, to a component that is destroyed from the
    // start.
    Late& late = gone.AddComponent<Late>();
    EXPECT_TRUE(late.IsDestroyed());
    EXPECT_EQ(orphan->GetParent(), nullptr);
    EXPECT_TRUE(log.Contains("under a destroyed object"));
    EXPECT_TRUE(log.Contains("AddComponent on the destroyed object 'Gone' ignored"));
    // Two frames go past the end of the one that frees the old scene's objects, and the orphan
    // must survive that.
    engine.Step(2);
    EXPECT_TRUE(orphan);
}

TEST(EngineDestroy, RefsCompareByWhatTheyReadNow) {
    testsupport::TestEngine engine;
    struct Base : Component {};
    struct Derived : Base {};
    auto& derived = GameObject::Create("D").AddComponent<Derived>();
    auto& other = GameObject::Create("O").AddComponent<Derived>();
    const Ref<Derived> a(derived);
    // A Ref to a derived type converts to one of its base or of its const form, and the
    // comparisons below work across these types.
    const Ref<Base> widened(a);
    const Ref<const Derived> constant(&derived);
    const Ref<Derived> empty;

    EXPECT_TRUE(a == widened);
    EXPECT_TRUE(a == constant);
    EXPECT_TRUE(a == &derived);
    EXPECT_FALSE(a == Ref<Derived>(other));
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(&*a, &derived);

    // The two Refs differed while their targets lived. With both targets gone they compare equal,
    // so the equality of Refs can change over time without either being assigned.
    DestroyImmediate(derived);
    DestroyImmediate(other);
    EXPECT_TRUE(a == nullptr);
    EXPECT_TRUE(widened == nullptr);
    EXPECT_TRUE(a == Ref<Derived>(other));  // both read null now
}
