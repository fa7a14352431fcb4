// The spline drawer's samples (counts by accuracy, a ready-made line or one
// made from scratch, re-sampling on physics steps) and the placer's copies
// along a spline (counts by density, spacing by the mapping, facing), both
// started by the frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/spline/SplineDrawer.h"
#include "gameplay/spline/SplinePlacer.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/objects/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "tests/gameplay/SplineWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;
using platform::LineRenderer;
using platform::Vector3;
using splinetest::MakeSpline;
using TBGameplay::Spline;
using TBGameplay::SplineDrawer;
using TBGameplay::SplinePlacer;

// Checks the two components that turn a spline into something visible: a drawer that samples it
// into a line, and a placer that sets copies of a template along it. Both take their settings as
// plain fields after being added to an object, and act on them at the engine's next step, so each
// test configures first and steps second. The default spline runs straight with x = 1 + 3t, which
// lets most tests compare only x positions.
constexpr const char* kMarker = "Tests/Spline/Marker";
constexpr const char* kReadyLine = "Tests/Spline/ReadyLine";
constexpr const char* kNoLine = "Tests/Spline/NoLine";

// Registers a plain marker for the placer, a line with its own material and width, and an object
// that has no LineRenderer, which stands for an unusable line template.
void RegisterTemplates() {
    platform::Resources::RegisterTemplate(kMarker, [](GameObject* parent) -> GameObject& {
        return GameObject::Create("Marker", parent);
    });
    platform::Resources::RegisterTemplate(kReadyLine, [](GameObject* parent) -> GameObject& {
        GameObject& line = GameObject::Create("ReadyLine", parent);
        auto& renderer = line.AddComponent<LineRenderer>();
        renderer.SetSharedMaterial(std::make_shared<platform::Material>("Ready"));
        renderer.SetWidthMultiplier(0.25f);
        return line;
    });
    platform::Resources::RegisterTemplate(kNoLine, [](GameObject* parent) -> GameObject& {
        return GameObject::Create("NoLine", parent);
    });
}

std::vector<float> Xs(const std::vector<Vector3>& points) {
    std::vector<float> xs;
    for (const Vector3& p : points) xs.push_back(p.x);
    return xs;
}

// A size mismatch ends this helper before the loop can index past the shorter list. It only leaves
// the helper, so the calling test carries on with its next case.
void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "at " << i;
}

class SplineDrawerTest : public ::testing::Test {
protected:
    SplineDrawerTest() { RegisterTemplates(); }

    // The fields are set after the component is added, which works because the drawer reads them
    // at the next engine step. Tests can therefore change the returned drawer further before
    // stepping. Without a line template, the drawer makes its own line.
    SplineDrawer& MakeDrawer(Spline* spline, float accuracy, std::string lineTemplate = {}) {
        GameObject& object = GameObject::Create("Drawer");
        auto& drawer = object.AddComponent<SplineDrawer>();
        drawer.m_spline = spline;
        drawer.m_accuracy = accuracy;
        drawer.m_lineRenderTemplate = std::move(lineTemplate);
        return drawer;
    }

    testsupport::TestEngine m_engine;
};

TEST_F(SplineDrawerTest, TheAccuracyGivesItsWholePartPlusOnePoints) {
    struct AccuracyCase {
        float accuracy;
        std::vector<float> xs;  // on the default spline, x = 1 + 3t
    };
    std::vector<float> hundred;
    for (int i = 0; i <= 100; ++i) hundred.push_back(1.0f + 3.0f * static_cast<float>(i) / 100.0f);
    // Sample i lies at t = i / accuracy. For 2.5 there are 2 + 1 points, at t = 0, 0.4 and 0.8,
    // giving x = 1, 2.2 and 3.4, so a fractional accuracy stops short of the spline's end at x =
    // 4. An accuracy of 0 leaves the start point alone, and -1 gives an empty line.
    const AccuracyCase cases[] = {
        {100.0f, hundred}, {0.0f, {1.0f}}, {-1.0f, {}}, {2.5f, {1.0f, 2.2f, 3.4f}},
    };
    Spline& spline = MakeSpline();
    for (const AccuracyCase& c : cases) {
        SCOPED_TRACE(c.accuracy);
        SplineDrawer& drawer = MakeDrawer(&spline, c.accuracy);
        m_engine.Step();
        ASSERT_NE(drawer.LineRender(), nullptr);
        ExpectXs(Xs(drawer.LineRender()->GetPositions()), c.xs);
    }
}

TEST_F(SplineDrawerTest, ALineFromScratchGetsTheMaterialAndWidthAndAReadyLineKeepsItsOwn) {
    Spline& spline = MakeSpline();
    SplineDrawer& scratch = MakeDrawer(&spline, 2.5f);
    scratch.m_lineMat = std::make_shared<platform::Material>("Line");
    scratch.m_lineCurve = platform::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 0.5f);
    // The same accuracy as the scratch line, so both get 3 points and differ only in where
    // material and width come from.
    SplineDrawer& ready = MakeDrawer(&spline, 2.5f, kReadyLine);
    m_engine.Step();

    LineRenderer* made = scratch.LineRender();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().GetName(), SplineDrawer::LINE_OBJECT_NAME);
    EXPECT_EQ(made->GetGameObject().GetParent(), &scratch.GetGameObject());
    EXPECT_EQ(made->GetSharedMaterial(), scratch.m_lineMat);
    EXPECT_FLOAT_EQ(made->GetWidthCurve().Evaluate(0.0f), 2.0f);
    EXPECT_EQ(made->GetPositionCount(), 3);

    LineRenderer* copied = ready.LineRender();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetGameObject().GetParent(), &ready.GetGameObject());
    EXPECT_EQ(copied->GetSharedMaterial()->GetName(), "Ready");
    EXPECT_FLOAT_EQ(copied->GetWidthMultiplier(), 0.25f);
    EXPECT_EQ(copied->GetPositionCount(), 3);
}

TEST_F(SplineDrawerTest, InRealTimeTheLineFollowsTheSplineOnEveryPhysicsStep) {
    Spline& spline = MakeSpline();
    SplineDrawer& live = MakeDrawer(&spline, 2.0f);
    live.m_updateInRealtime = true;
    SplineDrawer& still = MakeDrawer(&spline, 2.0f);
    m_engine.Step();
    // With all control points at the origin, each new sample has x = 0. The second drawer keeps
    // its samples from t = 0, 0.5 and 1, which shows that moving the spline alone doesn't redraw a
    // line.
    spline.Points() = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    m_engine.StepSeconds(0.1f);
    ExpectXs(Xs(live.LineRender()->GetPositions()), {0.0f, 0.0f, 0.0f});
    ExpectXs(Xs(still.LineRender()->GetPositions()), {1.0f, 2.5f, 4.0f});
}

TEST_F(SplineDrawerTest, WithoutASplineOrALineThereIsNothingToDraw) {
    testsupport::LogCapture log;
    SplineDrawer& bare = MakeDrawer(nullptr, 100.0f);
    // Both drawers ask for updates on physics steps, so stepping through time also runs those
    // updates with no spline or no line to work on.
    bare.m_updateInRealtime = true;
    Spline& spline = MakeSpline();
    SplineDrawer& lineless = MakeDrawer(&spline, 100.0f, kNoLine);
    lineless.m_updateInRealtime = true;
    m_engine.StepSeconds(0.1f);
    EXPECT_TRUE(log.Contains("Spline is null"));
    EXPECT_EQ(bare.GetTransform().GetChildCount(), 0);
    EXPECT_EQ(bare.LineRender(), nullptr);
    EXPECT_EQ(lineless.LineRender(), nullptr);
    // The template is still instantiated under the drawer; only the search for a LineRenderer on
    // it comes up empty. The drawer without a spline creates no child at all.
    EXPECT_EQ(lineless.GetTransform().GetChildCount(), 1);
}

class SplinePlacerTest : public ::testing::Test {
protected:
    SplinePlacerTest() { RegisterTemplates(); }

    SplinePlacer& MakePlacer(Spline* spline, float density, std::string objectToSpawn = kMarker) {
        GameObject& object = GameObject::Create("Placer");
        auto& placer = object.AddComponent<SplinePlacer>();
        placer.m_spline = spline;
        placer.m_density = density;
        placer.m_objectToSpawn = std::move(objectToSpawn);
        return placer;
    }

    // Reads the placer's children in order, which gives the copies from the start of the spline
    // onwards as long as the object has no other children.
    static std::vector<Vector3> CopyPositions(const SplinePlacer& placer) {
        std::vector<Vector3> positions;
        const platform::Transform& transform = placer.GetTransform();
        for (int i = 0; i < transform.GetChildCount(); ++i) positions.push_back(transform.GetChild(i).GetPosition());
        return positions;
    }

    testsupport::TestEngine m_engine;
};

TEST_F(SplinePlacerTest, TheDensityGivesCopiesSpacedInTFromTheStart) {
    struct DensityCase {
        float density;
        std::vector<float> xs;  // x = 1 + 3t on the default spline
    };
    // Copy i lies at t = i / density for each i below the density. 3 gives t = 0, 1/3 and 2/3, so
    // no copy stands at the end, where x would be 4. 3.5 gives a fourth copy at t = 3/3.5, or x of
    // about 3.57. Densities of 0 and below place nothing.
    const DensityCase cases[] = {
        {3.0f, {1.0f, 2.0f, 3.0f}},
        {3.5f, {1.0f, 1.0f + 3.0f / 3.5f, 1.0f + 6.0f / 3.5f, 1.0f + 9.0f / 3.5f}},
        {1.0f, {1.0f}},
        {0.0f, {}},
        {-2.0f, {}},
    };
    Spline& spline = MakeSpline();
    for (const DensityCase& c : cases) {
        SCOPED_TRACE(c.density);
        SplinePlacer& placer = MakePlacer(&spline, c.density);
        m_engine.Step();
        ExpectXs(Xs(CopyPositions(placer)), c.xs);
    }
}

TEST_F(SplinePlacerTest, OnADistributedSplineCopiesAreSpacedByLength) {
    // A curve of length 1 then one of length 3: by length, quarters of t
    // fall at x = 0, 1, 2, 3; by curve they would fall at 0, 0.5, 1, 2.5.
    Spline& distributed = MakeSpline(splinetest::StraightChain({0.0f, 1.0f, 4.0f}), true);
    // A density of 4 puts the copies at t = 0, 0.25, 0.5 and 0.75. Over a total length of 4 these
    // are distances 0 to 3. Without the mapping, t = 0.75 would be halfway along the second curve,
    // at 1 + 1.5 = 2.5.
    SplinePlacer& placer = MakePlacer(&distributed, 4.0f);
    m_engine.Step();
    ExpectXs(Xs(CopyPositions(placer)), {0.0f, 1.0f, 2.0f, 3.0f});
}

TEST_F(SplinePlacerTest, FacingCopiesLookAlongTheSplineWithThePlacersAxisAsUp) {
    // A quarter turn: from the origin towards +x, bending to +z.
    Spline& spline = MakeSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 0, 2}});
    // Two copies, at t = 0 and 0.5. The spline leaves the origin along +x, and by the middle its
    // direction is halfway between +x and +z. It stays in the plane y = 0, so a copy can face
    // along it and keep its up axis exactly vertical.
    SplinePlacer& placer = MakePlacer(&spline, 2.0f);
    placer.m_faceDirection = true;
    placer.m_rotationDirection = SplinePlacer::DirectionVector::UP;
    SplinePlacer& plain = MakePlacer(&spline, 2.0f);
    m_engine.Step();

    const platform::Transform& first = placer.GetTransform().GetChild(0);
    const platform::Transform& middle = placer.GetTransform().GetChild(1);
    const Vector3 along = spline.GetVelocity(0.5f).Normalized();
    EXPECT_NEAR(Vector3::Dot(first.Forward(), Vector3::Right()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(middle.Forward(), along), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(middle.Up(), Vector3::Up()), 1.0f, 1e-4f);
    // Without facing, a copy keeps the identity rotation even where the spline bends.
    EXPECT_EQ(plain.GetTransform().GetChild(1).GetRotation(), platform::Quaternion::Identity());
}

// Each missing setting logs its own message, and neither placer gains a child.
TEST_F(SplinePlacerTest, WithoutASplineOrATemplateNothingIsPlaced) {
    testsupport::LogCapture log;
    Spline& spline = MakeSpline();
    SplinePlacer& noSpline = MakePlacer(nullptr, 3.0f);
    SplinePlacer& noTemplate = MakePlacer(&spline, 3.0f, "");
    m_engine.Step();
    EXPECT_TRUE(log.Contains("Spline is null"));
    EXPECT_TRUE(log.Contains("Object to spawn on spline is null"));
    EXPECT_EQ(noSpline.GetTransform().GetChildCount(), 0);
    EXPECT_EQ(noTemplate.GetTransform().GetChildCount(), 0);
}

}  // namespace
