// World values through parents, re-parenting, sibling order and rotations.
#include <gtest/gtest.h>

#include "platform/objects/Lifetime.h"
#include "platform/render/Math.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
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
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
    ExpectNear(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f).EulerAngles(), {0, 45, 0});
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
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

    ExpectNear(c.GetPosition(), {12, 0, 0});
    ExpectNear(c.GetLossyScale(), {2, 2, 2});
    ExpectNear(c.Forward(), {1, 0, 0});
    c.SetPosition({10, 4, 0});
    ExpectNear(c.GetLocalPosition(), {0, 2, 0});
    ExpectNear(p.InverseTransformPoint(p.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, SetParentKeepsWorldOrLocalValues) {
    testsupport::TestEngine engine;
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    a.GetTransform().SetPosition({1, 1, 1});
    b.GetTransform().SetPosition({1, 1, 1});

    a.GetTransform().SetParent(&parent.GetTransform());
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(a.GetTransform().GetPosition(), {1, 1, 1});
    ExpectNear(b.GetTransform().GetPosition(), {6, 1, 1});
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootCount(), 1);

    testsupport::LogCapture log;
    parent.GetTransform().SetParent(&a.GetTransform());
    EXPECT_EQ(parent.GetParent(), nullptr);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(Transform, ParentingUnderAnInactiveObjectDisablesAndMovingOutEnables) {
    testsupport::TestEngine engine;
    struct Flag : Component {
        void OnEnable() override { enabled = true; }
        void OnDisable() override { enabled = false; }
        bool enabled = false;
    };
    GameObject& sleeping = GameObject::Create("Sleeping");
    sleeping.SetActive(false);
    GameObject& object = GameObject::Create("Object");
    auto& flag = object.AddComponent<Flag>();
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
    c.GetTransform().SetAsFirstSibling();
    a.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(&root.GetTransform().GetChild(0), &c.GetTransform());
    EXPECT_EQ(&root.GetTransform().GetChild(1), &b.GetTransform());
    EXPECT_EQ(&root.GetTransform().GetChild(2), &a.GetTransform());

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

    EXPECT_EQ(child.GetComponentInParent<Marker>(), &bottom);
    EXPECT_EQ(parent.GetComponentInParent<Marker>(), &top);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), &bottom);
    EXPECT_EQ(grandparent.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&top, &bottom}));
    child.SetActive(false);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(true), &bottom);
}
