// World values through parents, re-parenting, sibling order and rotations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/objects/Lifetime.h"
#include "platform/render/Math.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// For results that pass through sines and cosines, where exact equality would fail on rounding.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The world values as a walk up the parents computes them on every read.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
// Recurses to the root, whose local values are its world values, then combines them on the way
// back down. It reads local values and parent links only, never the world getters under test, so a
// stale kept value cannot leak into the expected one. Scales multiply component by component. The
// order of the operations matters, because the results are compared by their bits.
Walked Walk(const Transform& transform) {
    const Transform* parent = transform.GetParent();
    if (parent == nullptr) return {transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()};
    const Walked above = Walk(*parent);
    return {above.position + above.rotation * Vector3::Scale(above.scale, transform.GetLocalPosition()),
            above.rotation * transform.GetLocalRotation(), Vector3::Scale(above.scale, transform.GetLocalScale())};
}

// Bit for bit, so a kept value is the walked one and not merely close to it.
void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    // A size mismatch must leave this helper before the loop indexes past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // Comparing the bits tells +0 from -0, which == on floats treats as equal, and lets a NaN
        // match a NaN with the same bits.
        EXPECT_EQ(std::bit_cast<uint32_t>(actual[i]), std::bit_cast<uint32_t>(expected[i]))
            << what << " component " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

void ExpectWorldValuesAsWalked(const Transform& transform, const char* step) {
    // Failures inside the helpers would otherwise point at the same few lines for every step and
    // object.
    SCOPED_TRACE(std::string(step) + ", object " + transform.GetGameObject().GetName());
    const Walked walked = Walk(transform);
    const Vector3 p = transform.GetPosition();
    const Quaternion r = transform.GetRotation();
    const Vector3 s = transform.GetLossyScale();
    ExpectSameBits({p.x, p.y, p.z}, {walked.position.x, walked.position.y, walked.position.z}, "position");
    ExpectSameBits({r.x, r.y, r.z, r.w}, {walked.rotation.x, walked.rotation.y, walked.rotation.z, walked.rotation.w},
                   "rotation");
    ExpectSameBits({s.x, s.y, s.z}, {walked.scale.x, walked.scale.y, walked.scale.z}, "scale");
}

}  // namespace

TEST(Math, EulerAnglesRoundTripThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 190, 5}, {89, 10, 0}};
    for (const Vector3& angles : cases) {
        const Quaternion q = Quaternion::Euler(angles);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Compared by effect: different angle triples can be the same rotation.
        for (const Vector3 v : {Vector3::Forward(), Vector3::Up(), Vector3::Right()}) ExpectNear(back * v, q * v);
    }
    // A quarter turn about Y carries forward (0, 0, 1) to right (1, 0, 0), and a pitch of -90
    // lifts forward to up. These two lines fix the signs, which a round trip alone would not
    // reveal.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
    ExpectNear(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f).EulerAngles(), {0, 45, 0});
    // A vector without length has no direction: normalizing gives zero instead of dividing by
    // zero, and looking along it gives no turn.
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Math, EulerIsTheThreeAxisTurnsBitForBit) {
    const Vector3 cases[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {30, 0, 0}, {10, 20, 30}, {350, 190, 5}, {-89, 0.5f, -720}};
    for (const Vector3& angles : cases) {
        const Quaternion euler = Quaternion::Euler(angles);
        // The rightmost factor acts first, so a vector is rolled about Z, then pitched about X,
        // then turned about Y. Another order gives another rotation as soon as two angles are
        // non-zero.
        const Quaternion turns = Quaternion::AngleAxis(angles.y, Vector3::Up()) *
                                 Quaternion::AngleAxis(angles.x, Vector3::Right()) *
                                 Quaternion::AngleAxis(angles.z, Vector3::Forward());
        ExpectSameBits({euler.x, euler.y, euler.z, euler.w}, {turns.x, turns.y, turns.z, turns.w}, "rotation");
    }
}

TEST(Math, NoTurnAndRollsTakeTheirShortCutsBitForBit) {
    // A zero angle turns by nothing without a sine: the sine's own answer.
    for (const Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward(), Vector3{0.6f, -0.8f, 0.0f}}) {
        const Quaternion none = Quaternion::AngleAxis(0.0f, axis);
        // Sine of zero is +0, so the -0.8 component of the last axis must come out as -0. A short
        // cut returning plain zeros would fail the bit comparison.
        const float s = std::sin(0.0f);
        ExpectSameBits({none.x, none.y, none.z, none.w}, {axis.x * s, axis.y * s, axis.z * s, std::cos(0.0f)},
                       "no turn");
    }
    // A roll alone reads back X and Y of exactly +0, as the full formula does.
    const float rolls[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0.37f, -12.5f, 90.0f, -179.0f, 179.9f};
    for (const float roll : rolls) {
        const Quaternion q = Quaternion::Euler(0.0f, 0.0f, roll);
        // Stops at the first roll that is not recognised, since reading its angles back would then
        // test a different path.
        ASSERT_TRUE(q.IsRollOnly()) << roll;
        const Vector3 angles = q.EulerAngles();
        // Z is left out: only X and Y are promised to be exact.
        ExpectSameBits({angles.x, angles.y}, {0.0f, 0.0f}, "roll read back");
    }
    // Near misses: a slight pitch or yaw beside the roll, a half turn with w of 0, an x of -0 and
    // a z that is NaN. Each must go through the full formula.
    const Quaternion notRolls[] = {Quaternion::Euler(1, 0, 5), Quaternion::Euler(0, 1, 5), {0, 0, 1, 0},
                                   {-0.0f, 0, 0.1f, 0.99f}, {0, 0, NAN, 1}};
    for (const Quaternion& q : notRolls) EXPECT_FALSE(q.IsRollOnly()) << q.x << " " << q.y << " " << q.z << " " << q.w;
}

TEST(Transform, WorldValuesComeThroughTheParents) {
    testsupport::TestEngine engine;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});

    // The parent's scale makes the child's (0, 0, 1) into (0, 0, 2), its quarter turn about Y
    // makes that (2, 0, 0), and its position adds (10, 0, 0), giving (12, 0, 0).
    ExpectNear(c.GetPosition(), {12, 0, 0});
    ExpectNear(c.GetLossyScale(), {2, 2, 2});
    ExpectNear(c.Forward(), {1, 0, 0});
    // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), undoing the turn about Y
    // leaves it alone, and dividing by the scale of 2 gives the local (0, 2, 0).
    c.SetPosition({10, 4, 0});
    ExpectNear(c.GetLocalPosition(), {0, 2, 0});
    ExpectNear(p.InverseTransformPoint(p.TransformPoint({1, 2, 3})), {1, 2, 3});
}

// Every step changes one thing; reading every object after it (which keeps
// their world values) must give what a walk up the current parents gives.
TEST(Transform, KeptWorldValuesFollowEveryChangeAboveThem) {
    testsupport::TestEngine engine;
    GameObject& root = GameObject::Create("Root");
    GameObject& middle = GameObject::Create("Middle", &root);
    GameObject& leaf = GameObject::Create("Leaf", &middle);
    GameObject& tip = GameObject::Create("Tip", &leaf);
    GameObject& other = GameObject::Create("Other");
    // Most of these fractions have no exact float form, so arithmetic done in another order tends
    // to show in the last bits.
    root.GetTransform().SetLocalPosition({3.1f, -0.7f, 12.9f});
    leaf.GetTransform().SetLocalPosition({0.3f, 1.9f, -2.2f});
    tip.GetTransform().SetLocalPosition({-1.3f, 0.1f, 4.7f});
    tip.GetTransform().SetLocalRotation(Quaternion::Euler(5, 10, 15));
    other.GetTransform().SetLocalPosition({-8.0f, 2.5f, 0.5f});
    other.GetTransform().SetLocalScale({1.5f, 0.5f, 3.0f});
    // The list grows when a step makes a copy, so later steps check the copies as well.
    std::vector<const Transform*> watched{&root.GetTransform(), &middle.GetTransform(), &leaf.GetTransform(),
                                          &tip.GetTransform(), &other.GetTransform()};

    // Steps run in order on one shared tree, and each starts from what the one before left. Moving
    // the root under the leaf, for instance, works only because the leaf was made a root earlier;
    // before that it would close a loop.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"the root moves", [&] { root.GetTransform().SetLocalPosition({-4.4f, 7.3f, 0.9f}); }},
        {"the root turns", [&] { root.GetTransform().SetLocalEulerAngles({12, 250, -33}); }},
        {"the middle scales", [&] { middle.GetTransform().SetLocalScale({0.7f, 1.3f, 2.1f}); }},
        {"the middle turns", [&] { middle.GetTransform().SetLocalRotation(Quaternion::Euler(-20, 35, 80)); }},
        {"the leaf is placed in the world",
         [&] { leaf.GetTransform().SetPositionAndRotation({1.7f, 0.2f, -9.1f}, Quaternion::Euler(3, 2, 1)); }},
        {"the root moves by an offset", [&] { root.GetTransform().Translate({0.25f, -1.5f, 2.0f}); }},
        {"the middle moves under another object, keeping its world values",
         [&] { middle.GetTransform().SetParent(&other.GetTransform()); }},
        {"the new parent moves", [&] { other.GetTransform().SetEulerAngles({0, 90, 45}); }},
        {"the middle moves back, keeping its local values",
         [&] { middle.GetTransform().SetParent(&root.GetTransform(), false); }},
        {"the leaf becomes a root", [&] { leaf.GetTransform().SetParent(nullptr); }},
        {"the former parent moves", [&] { middle.GetTransform().SetLocalPosition({9, 9, 9}); }},
        {"a copy is made under the root",
         [&] {
             // By now the leaf is a root with the tip as its child. The copy takes the whole
             // subtree, so its first child is the copied tip.
             GameObject& copy = Instantiate(leaf, &root);
             watched.push_back(&copy.GetTransform());
             watched.push_back(&copy.GetTransform().GetChild(0));
         }},
        {"the root moves under the copied leaf's original", [&] { root.GetTransform().SetParent(&leaf.GetTransform()); }},
        {"the top moves", [&] { leaf.GetTransform().SetLocalScale({2, 2, 2}); }},
    };
    for (const Step& step : steps) {
        // The change runs before the inner loop starts, because it may append to the list which
        // that loop walks.
        step.change();
        for (const Transform* transform : watched) ExpectWorldValuesAsWalked(*transform, step.name);
    }
}

TEST(Transform, PlacingPositionAndRotationTogetherIsPlacingThemInTurn) {
    testsupport::TestEngine engine;
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetLocalPosition({4.5f, -1.25f, 7.0f});
    parent.GetTransform().SetLocalRotation(Quaternion::Euler(11, 222, 33));
    // A zero scale on Y cannot be divided out when a world position is turned into a local one.
    // Both routes must settle that axis the same way, down to the bit.
    parent.GetTransform().SetLocalScale({0.5f, 0.0f, 3.0f});
    Transform& together = GameObject::Create("Together", &parent).GetTransform();
    Transform& inTurn = GameObject::Create("InTurn", &parent).GetTransform();
    const Vector3 position{-3.3f, 8.1f, 0.7f};
    const Quaternion rotation = Quaternion::Euler(-40, 10, 95);

    // Both objects share a parent and start from equal local values, so a difference can come only
    // from the way they are placed.
    together.SetPositionAndRotation(position, rotation);
    inTurn.SetPosition(position);
    inTurn.SetRotation(rotation);
    const Vector3 p = together.GetLocalPosition();
    const Vector3 q = inTurn.GetLocalPosition();
    ExpectSameBits({p.x, p.y, p.z}, {q.x, q.y, q.z}, "local position");
    const Quaternion r = together.GetLocalRotation();
    const Quaternion s = inTurn.GetLocalRotation();
    ExpectSameBits({r.x, r.y, r.z, r.w}, {s.x, s.y, s.z, s.w}, "local rotation");
    ExpectWorldValuesAsWalked(together, "placed together");
}

TEST(Transform, SetParentKeepsWorldOrLocalValues) {
    testsupport::TestEngine engine;
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    a.GetTransform().SetPosition({1, 1, 1});
    b.GetTransform().SetPosition({1, 1, 1});

    // Keeping the world position turns A's local position into (-4, 1, 1) under the parent at x =
    // 5. B keeps its local (1, 1, 1) instead, which puts it at (6, 1, 1) in the world.
    a.GetTransform().SetParent(&parent.GetTransform());
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(a.GetTransform().GetPosition(), {1, 1, 1});
    ExpectNear(b.GetTransform().GetPosition(), {6, 1, 1});
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 2);
    // Both children have left the scene's list of roots, so the parent alone remains in it.
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootCount(), 1);

    testsupport::LogCapture log;
    // A is already a child of the parent, so this would close a loop and every walk up the parents
    // would run forever. The call has to leave the hierarchy as it was and log the refusal.
    parent.GetTransform().SetParent(&a.GetTransform());
    EXPECT_EQ(parent.GetParent(), nullptr);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(Transform, ParentingUnderAnInactiveObjectDisablesAndMovingOutEnables) {
    testsupport::TestEngine engine;
    // Starts out false, so a true value proves that OnEnable ran.
    struct Flag : Component {
        void OnEnable() override { enabled = true; }
        void OnDisable() override { enabled = false; }
        bool enabled = false;
    };
    GameObject& sleeping = GameObject::Create("Sleeping");
    sleeping.SetActive(false);
    GameObject& object = GameObject::Create("Object");
    auto& flag = object.AddComponent<Flag>();
    // The object's own active state is never touched. Only the inactive parent above it makes it
    // inactive in the hierarchy, which is why moving it out is enough to enable the component
    // again.
    object.GetTransform().SetParent(&sleeping.GetTransform());
    EXPECT_FALSE(flag.enabled);
    EXPECT_FALSE(object.activeInHierarchy());
    object.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(flag.enabled);
}

TEST(Transform, SiblingOrderAndFindByPath) {
    testsupport::TestEngine engine;
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("A", &root);
    GameObject& b = GameObject::Create("B", &root);
    GameObject& c = GameObject::Create("C", &root);
    GameObject::Create("Deep", &b);

    EXPECT_EQ(c.GetTransform().GetSiblingIndex(), 2);
    // From A, B, C this gives C, A, B. Index 99 is past the end and counts as the last place, so
    // moving A there gives C, B, A.
    c.GetTransform().SetAsFirstSibling();
    a.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(&root.GetTransform().GetChild(0), &c.GetTransform());
    EXPECT_EQ(&root.GetTransform().GetChild(1), &b.GetTransform());
    EXPECT_EQ(&root.GetTransform().GetChild(2), &a.GetTransform());

    // Each part of the path names a direct child of the object reached so far. "Deep" alone is
    // therefore not found from the root, though it is found from B, and an empty path finds
    // nothing.
    EXPECT_EQ(root.GetTransform().Find("B/Deep")->GetGameObject().GetName(), "Deep");
    EXPECT_EQ(root.GetTransform().Find("Deep"), nullptr);
    EXPECT_EQ(root.GetTransform().Find("B/Missing"), nullptr);
    EXPECT_EQ(root.GetTransform().Find(""), nullptr);
    EXPECT_TRUE(b.GetTransform().Find("Deep")->IsChildOf(root.GetTransform()));
    EXPECT_EQ(&b.GetTransform().Find("Deep")->GetRoot(), &root.GetTransform());
}

TEST(Transform, ComponentLookUpsThroughTheHierarchy) {
    testsupport::TestEngine engine;
    struct Marker : Component {};
    GameObject& grandparent = GameObject::Create("Grandparent");
    GameObject& parent = GameObject::Create("Parent", &grandparent);
    GameObject& child = GameObject::Create("Child", &parent);
    auto& top = grandparent.AddComponent<Marker>();
    auto& bottom = child.AddComponent<Marker>();

    // The search upward begins at the object itself, so the child finds its own marker before the
    // grandparent's. The parent has none and goes on up.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &bottom);
    EXPECT_EQ(parent.GetComponentInParent<Marker>(), &top);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), &bottom);
    // The object's own component comes first, then those further down.
    EXPECT_EQ(grandparent.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&top, &bottom}));
    child.SetActive(false);
    // Inactive objects are passed over unless the caller asks for them with true.
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(true), &bottom);
}
