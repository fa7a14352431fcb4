// Which components a frame phase calls: those whose class has work in it,
// however the class declares it, and none that an earlier callback of the
// same phase removed, disabled or deactivated.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string> TakeCalls() { return std::exchange(Calls(), {}); }

using Strings = std::vector<std::string>;

void Record(const Component& component, const char* callback) {
    Calls().push_back(component.GetName() + "." + callback);
}

class UpdateOnly : public Component {
public:
    void Update() override { Record(*this, "Update"); }
};

// The override sits in a base class.
class LateBase : public Component {
public:
    void LateUpdate() override { Record(*this, "LateUpdate"); }
};
class LateFromBase : public LateBase {};

// The override is out of reach from outside the class.
class PrivateFixed : public Component {
private:
    void FixedUpdate() override { Record(*this, "FixedUpdate"); }
};

// A manual step named like a frame callback is not one.
class ManualStep : public Component {
public:
    void Update(float) { Record(*this, "manual step"); }
    using Component::Update;
};

class CopiedUpdate : public Cloneable<CopiedUpdate> {
public:
    void Update() override { Record(*this, "Update"); }
};

}  // namespace

TEST(EnginePhase, EachPhaseCallsTheClassesThatDeclareWorkInIt) {
    testsupport::TestEngine engine;
    Time::SetFixedDeltaTime(engine.FrameTime());
    GameObject::Create("updates").AddComponent<UpdateOnly>();
    GameObject::Create("late").AddComponent<LateFromBase>();
    GameObject::Create("fixed").AddComponent<PrivateFixed>();
    GameObject::Create("manual").AddComponent<ManualStep>();
    CopiedUpdate& original = GameObject::Create("original").AddComponent<CopiedUpdate>();
    Instantiate(original.GetGameObject()).SetName("copy");

    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"fixed.FixedUpdate", "updates.Update", "original.Update", "copy.Update",
                                    "late.LateUpdate"}));
}

namespace {

class Recorder : public Component {
public:
    explicit Recorder(int order = 0) : m_order(order) {}
    int ExecutionOrder() const override { return m_order; }
    void Update() override { Record(*this, "Update"); }
    void LateUpdate() override { Record(*this, "LateUpdate"); }

private:
    int m_order;
};

// From its first Update: removes one component at once, disables another,
// deactivates a third one's object and adds a new one.
class Meddler : public Component {
public:
    Meddler(Recorder& removed, Recorder& disabled, GameObject& deactivated)
        : m_removed(&removed), m_disabled(&disabled), m_deactivated(&deactivated) {}
    int ExecutionOrder() const override { return -1; }
    void Update() override {
        if (m_done) return;
        m_done = true;
        DestroyImmediate(*m_removed.Get());
        m_disabled->SetEnabled(false);
        m_deactivated->SetActive(false);
        GameObject::Create("added").AddComponent<Recorder>(-2);
    }

private:
    Ref<Recorder> m_removed;
    Ref<Recorder> m_disabled;
    Ref<GameObject> m_deactivated;
    bool m_done = false;
};

// From its first Update: enables the target again.
class Reviver : public Component {
public:
    Reviver(int order, Component& target) : m_order(order), m_target(&target) {}
    int ExecutionOrder() const override { return m_order; }
    void Update() override {
        if (Component* target = m_target.Get()) target->SetEnabled(true);
        m_target.Reset();
    }

private:
    int m_order;
    Ref<Component> m_target;
};

}  // namespace

TEST(EnginePhase, ComponentsChangedByAnEarlierOneInThePhaseArePassedOver) {
    testsupport::TestEngine engine;
    GameObject& holder = GameObject::Create("removed");
    Recorder& removed = holder.AddComponent<Recorder>();
    Recorder& disabled = GameObject::Create("disabled").AddComponent<Recorder>();
    GameObject& deactivated = GameObject::Create("deactivated");
    deactivated.AddComponent<Recorder>();
    GameObject::Create("kept").AddComponent<Recorder>();
    engine.Step();
    TakeCalls();

    GameObject::Create("meddler").AddComponent<Meddler>(removed, disabled, deactivated);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"kept.Update", "kept.LateUpdate"}));
    EXPECT_EQ(holder.GetComponentCount(), 0);

    // The lists follow the registry: the new one runs first, by its order.
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"added.Update", "kept.Update", "added.LateUpdate", "kept.LateUpdate"}));
}

TEST(EnginePhase, ComponentsRunningAgainTakeTheirPlaceInTheNextPhaseThatReachesThem) {
    testsupport::TestEngine engine;
    Recorder& early = GameObject::Create("early").AddComponent<Recorder>();
    Recorder& late = GameObject::Create("late").AddComponent<Recorder>();
    GameObject& away = GameObject::Create("away");
    away.AddComponent<Recorder>();
    engine.Step();
    TakeCalls();

    early.SetEnabled(false);
    late.SetEnabled(false);
    away.SetActive(false);
    engine.Step();
    EXPECT_EQ(TakeCalls(), Strings{});

    away.SetActive(true);
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"away.Update", "away.LateUpdate"}));

    // Enabled during the Update phase: one the phase has not reached yet runs
    // in it, one it has passed waits for the next phase.
    GameObject::Create("first").AddComponent<Reviver>(-1, late);
    GameObject::Create("last").AddComponent<Reviver>(1, early);
    engine.Step();
    EXPECT_EQ(TakeCalls(),
              (Strings{"late.Update", "away.Update", "early.LateUpdate", "late.LateUpdate", "away.LateUpdate"}));
    engine.Step();
    EXPECT_EQ(TakeCalls(), (Strings{"early.Update", "late.Update", "away.Update", "early.LateUpdate",
                                    "late.LateUpdate", "away.LateUpdate"}));
}
