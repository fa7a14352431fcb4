// Pointer sampling: what a frame sees of the presses made before it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/Engine.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// The flags are separate because a tap within one frame is down and up without being held.
struct Sample {
    bool down;
    bool held;
    bool up;
};

// What Update sees for finger 0 each frame.
class PointerWatcher : public Component {
public:
    // Adds one entry to both lists per frame, so the same index in each means the same frame.
    void Update() override {
        samples.push_back({Input::GetPointerDown(0), Input::GetPointerHeld(0), Input::GetPointerUp(0)});
        positions.push_back(Input::GetPointerPosition(0));
    }
    std::vector<Sample> samples;
    std::vector<Vector2> positions;
};

}  // namespace

TEST(Input, PressesAreSampledAtTheStartOfTheNextFrame) {
    testsupport::TestEngine engine;
    auto& watcher = GameObject::Create("Watcher").AddComponent<PointerWatcher>();

    Input::SimulatePointerDown(0, {10.0f, 20.0f});
    EXPECT_FALSE(Input::GetPointerHeld(0));  // not before the frame samples it
    engine.Step();
    Input::SimulatePointerMove(0, {15.0f, 25.0f});
    engine.Step();
    // No position is given, so the last one, (15, 25), must stay, also in the idle frame after it.
    Input::SimulatePointerUp(0);
    engine.Step();
    engine.Step();
    // A tap between two frames shows as down and up at once.
    Input::SimulatePointerDown(0, {1.0f, 1.0f});
    // Here the release brings its own position, which replaces that of the press: the frame sees
    // (2, 2).
    Input::SimulatePointerUp(0, {2.0f, 2.0f});
    engine.Step();

    // One row for each of the five steps above, in order.
    const struct {
        bool down, held, up;
        Vector2 position;
    } expected[] = {
        {true, true, false, {10.0f, 20.0f}},  {false, true, false, {15.0f, 25.0f}}, {false, false, true, {15.0f, 25.0f}},
        {false, false, false, {15.0f, 25.0f}}, {true, false, true, {2.0f, 2.0f}},
    };
    ASSERT_EQ(watcher.samples.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(watcher.samples[i].down, expected[i].down);
        EXPECT_EQ(watcher.samples[i].held, expected[i].held);
        EXPECT_EQ(watcher.samples[i].up, expected[i].up);
        EXPECT_EQ(watcher.positions[i], expected[i].position);
    }
}

TEST(Input, FingersAreIndependentAndResetReleasesAll) {
    testsupport::TestEngine engine;
    Input::SimulatePointerDown(0, {});
    Input::SimulatePointerDown(3, {5.0f, 5.0f});
    // Valid fingers run from 0 to MAX_POINTERS - 1. This press and the next fall just outside on
    // either side and must be ignored, which leaves a count of 2.
    Input::SimulatePointerDown(-1, {});
    Input::SimulatePointerDown(Input::MAX_POINTERS, {});
    engine.Step();
    EXPECT_EQ(Input::GetPointerCount(), 2);
    EXPECT_TRUE(Input::GetPointerHeld(3));
    EXPECT_FALSE(Input::GetPointerHeld(1));
    EXPECT_FALSE(Input::GetPointerHeld(-1));
    EXPECT_EQ(Input::GetPointerPosition(3), (Vector2{5.0f, 5.0f}));
    // Bit n stands for finger n, so 0b1001 is fingers 0 and 3.
    EXPECT_EQ(Input::PointersWentDownOrUp(), 0b1001u);
    EXPECT_EQ(Input::PointersHeld(), 0b1001u);
    // A frame without driver calls keeps the fingers held, with no edges.
    engine.Step();
    EXPECT_EQ(Input::PointersWentDownOrUp(), 0u);
    EXPECT_EQ(Input::PointersHeld(), 0b1001u);
    EXPECT_FALSE(Input::GetPointerDown(3));
    EXPECT_TRUE(Input::GetPointerHeld(3));
    Input::SimulatePointerUp(3);
    engine.Step();
    // Only finger 3 changed, giving 0b1000, while finger 0 stays held as 0b0001.
    EXPECT_EQ(Input::PointersWentDownOrUp(), 0b1000u);
    EXPECT_EQ(Input::PointersHeld(), 0b0001u);

    // Unlike the simulated calls, a reset shows at once, without a frame. Finger 0 was still held,
    // yet the next frame must not report it as going up.
    Input::Reset();
    EXPECT_EQ(Input::GetPointerCount(), 0);
    EXPECT_EQ(Input::PointersHeld(), 0u);
    engine.Step();
    EXPECT_FALSE(Input::GetPointerUp(0));
    EXPECT_EQ(Input::GetPointerCount(), 0);
}
