// The coal heap: its layout from the fixed seed and the lumps switched
// between the old and the new fill level.
#include <gtest/gtest.h>

#include <map>

#include "game/train/CoalVolume.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Random.h"
#include "tests/game/TrainWorld.h"

namespace {

using platform::GameObject;

// Creates a coal volume whose box is given as centre and half sizes, then checks the lumps it lays
// out and shows. The heap is built in the first engine step after creation, so the box and
// carriage number must be set before that step, and positions and lumps read after it. ShowCoals
// then switches the lumps on or off by fill level. A TestEngine has to exist before this is
// called.
CoalVolume& MakeVolume(int carriageNumber) {
    traintest::RegisterTemplates();
    auto& volume = GameObject::Create("Coal").AddComponent<CoalVolume>();
    volume.m_coalTemplates = {traintest::COAL};
    volume.m_volume = platform::Bounds{{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 1.5f}};  // 2 x 1 x 3
    volume.SetCarriageNumber(carriageNumber);
    return volume;
}

TEST(CoalVolumeLayout, ABoxOfTwoByOneByThreeHoldsThreeShrinkingLayers) {
    testsupport::TestEngine engine;
    CoalVolume& volume = MakeVolume(1);
    engine.Step();
    // Counting by exact float height works because all lumps of a layer share one y value. The
    // layers lie 0.5 apart, and 24 + 19 + 15 gives the 58 lumps.
    std::map<float, int> perLayer;
    for (const auto& p : volume.GetCoalPositions()) {
        ++perLayer[p.y];
        EXPECT_GE(p.x, -1.0f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_GE(p.z, -1.5f);
        EXPECT_LE(p.z, 1.5f);
    }
    EXPECT_EQ(perLayer, (std::map<float, int>{{-0.5f, 24}, {0.0f, 19}, {0.5f, 15}}));
    ASSERT_EQ(volume.GetCoals().size(), 58u);
    EXPECT_EQ(volume.ActiveCoalCount(), 0) << "lumps start hidden";
}

TEST(CoalVolumeLayout, TheSameCarriageNumberGivesTheSameHeapWhateverCameBefore) {
    testsupport::TestEngine engine;
    CoalVolume& first = MakeVolume(2);
    engine.Step();
    // Disturbs the shared random state between the two builds. The layout must seed itself from
    // the carriage number, or the second heap would differ from the first.
    platform::Random::InitState(99);
    platform::Random::Value();
    CoalVolume& again = MakeVolume(2);
    CoalVolume& other = MakeVolume(3);
    engine.Step();
    EXPECT_EQ(first.GetCoalPositions(), again.GetCoalPositions());
    EXPECT_NE(first.GetCoalPositions(), other.GetCoalPositions());
}

TEST(CoalVolumeFill, OnlyTheLumpsBetweenTheOldAndNewLevelChange) {
    testsupport::TestEngine engine;
    CoalVolume& volume = MakeVolume(1);
    engine.Step();
    auto active = [&](int i) { return volume.GetCoals()[static_cast<size_t>(i)]->activeSelf(); };
    volume.ShowCoals(0.0f);
    volume.ShowCoals(1.0f);
    EXPECT_EQ(volume.ActiveCoalCount(), 58);
    // Half of 58 is 29, so lumps 0 to 28 stay on and 29 to 57 go off: the heap empties from the
    // end of the list.
    volume.ShowCoals(0.5f);
    EXPECT_EQ(volume.ActiveCoalCount(), 29);
    EXPECT_TRUE(active(28));
    EXPECT_FALSE(active(29));
    EXPECT_FALSE(active(57));
    volume.ShowCoals(0.5f);
    EXPECT_EQ(volume.ActiveCoalCount(), 29);
    volume.ShowCoals(0.0f);
    EXPECT_EQ(volume.ActiveCoalCount(), 0);
}

TEST(CoalVolumeFill, ABoxTooLowForALayerHoldsNothing) {
    testsupport::TestEngine engine;
    CoalVolume& volume = MakeVolume(1);
    // Replaces the box before the first step, while the layout is still to come. It is only 0.2
    // high, and with no lumps ShowCoals has to cope with an empty list.
    volume.m_volume = platform::Bounds{{0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 1.0f}};
    engine.Step();
    EXPECT_TRUE(volume.GetCoals().empty());
    volume.ShowCoals(1.0f);
    EXPECT_EQ(volume.ActiveCoalCount(), 0);
}

}  // namespace
