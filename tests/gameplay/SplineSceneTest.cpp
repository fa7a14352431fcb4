// A small scene of the toolkit's spline family working together, loaded by
// name and stepped through the frame loop at 4 frames a second: a bent track
// spline, posts laid along it by a placer, and a cart whose ping-pong pattern
// rides the track, waits at its end and rides back, passing every post.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/pattern/Pattern.h"
#include "gameplay/pattern/PatternMovement.h"
#include "gameplay/spline/Spline.h"
#include "gameplay/spline/SplinePlacer.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/objects/Scene.h"
#include "platform/objects/SceneManager.h"
#include "platform/objects/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using TBGameplay::PatternMovement;

constexpr const char* kScene = "Tests/SplineGarden";
constexpr const char* kPost = "Tests/SplineGarden/Post";

// Four along x, then four along z, each curve straight with its handles a
// third of the way along: t on a curve is the share of its length.
void BuildGarden(platform::Scene&) {
    GameObject& track = GameObject::Create("Track");
    auto& spline = track.AddComponent<TBGameplay::Spline>();
    spline.SetPoints({{0, 0, 0}, {4.0f / 3.0f, 0, 0}, {8.0f / 3.0f, 0, 0}, {4, 0, 0}, {4, 0, 4.0f / 3.0f},
                      {4, 0, 8.0f / 3.0f}, {4, 0, 4}});
    spline.m_modes.assign(3, TBGameplay::BezierControlPointMode::Free);
    spline.m_distributedEvaluation = true;

    GameObject& posts = GameObject::Create("Posts");
    auto& placer = posts.AddComponent<TBGameplay::SplinePlacer>();
    placer.m_spline = &spline;
    placer.m_density = 4.0f;
    placer.m_objectToSpawn = kPost;
    placer.m_faceDirection = true;

    GameObject& cart = GameObject::Create("Cart");
    auto& ride = cart.AddComponent<PatternMovement>();
    ride.m_type = PatternMovement::TYPE::SPLINE;
    ride.m_spline = &spline;
    ride.m_duration = 1.0f;
    ride.SetOrientate(true);
    auto& wait = cart.AddComponent<PatternMovement>();
    wait.m_type = PatternMovement::TYPE::DELAY;
    wait.m_duration = 0.5f;
    cart.AddComponent<TBGameplay::Pattern>().m_pingpong = true;
}

class SplineSceneTest : public ::testing::Test {
protected:
    SplineSceneTest() {
        platform::Resources::RegisterTemplate(kPost, [](GameObject* parent) -> GameObject& {
            return GameObject::Create("Post", parent);
        });
        platform::SceneManager::RegisterScene(kScene, BuildGarden);
        EXPECT_TRUE(platform::SceneManager::LoadScene(kScene));
    }

    static GameObject& Find(const char* name) {
        for (GameObject* root : platform::SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (root->GetName() == name) return *root;
        }
        throw std::runtime_error(std::string("no object ") + name);
    }

    testsupport::TestEngine m_engine{0.25f};
};

void ExpectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SplineSceneTest, TheCartRidesPastEveryPostWaitsAtTheEndAndRidesBack) {
    m_engine.Step();
    const platform::Transform& posts = Find("Posts").GetTransform();
    ASSERT_EQ(posts.GetChildCount(), 4);
    std::vector<Vector3> postAt;
    for (int i = 0; i < posts.GetChildCount(); ++i) postAt.push_back(posts.GetChild(i).GetPosition());
    const std::vector<Vector3> expectedPosts{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 2}};
    for (size_t i = 0; i < expectedPosts.size(); ++i) ExpectAt(postAt[i], expectedPosts[i]);
    // The posts face along the track: the last one, on the second leg, along z.
    EXPECT_NEAR(Vector3::Dot(posts.GetChild(1).Forward(), Vector3::Right()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(posts.GetChild(3).Forward(), Vector3::Forward()), 1.0f, 1e-4f);

    // Where the cart is after each frame: out along the track a post a frame,
    // a second of waiting at its end (the wait there and back), then home.
    const platform::Transform& cart = Find("Cart").GetTransform();
    const Vector3 end{4, 0, 4};
    const std::vector<Vector3> expectedCart{postAt[1], postAt[2], postAt[3], end,       end,       end,
                                            end,       end,       postAt[3], postAt[2], postAt[1], postAt[0],
                                            postAt[1], postAt[2]};
    std::vector<Vector3> forward;
    ExpectAt(cart.GetPosition(), expectedCart[0]);
    forward.push_back(cart.Forward());
    for (size_t frame = 1; frame < expectedCart.size(); ++frame) {
        SCOPED_TRACE(frame + 1);
        m_engine.Step();
        ExpectAt(cart.GetPosition(), expectedCart[frame]);
        forward.push_back(cart.Forward());
    }
    // Along x on the first leg and along z on the second: the track's own
    // direction, so also on the way back.
    EXPECT_NEAR(Vector3::Dot(forward[0], Vector3::Right()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(forward[2], Vector3::Forward()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(forward[8], Vector3::Forward()), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(forward[10], Vector3::Right()), 1.0f, 1e-4f);
}

}  // namespace
