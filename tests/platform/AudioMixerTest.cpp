// The audio mixer: its groups in order, volumes down the tree, snapshots
// applied at once or over time.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// An eighth of a second is exact in binary, so a step of 0.5 s is exactly four frames.
constexpr float FRAME = 0.125f;

// The first group added becomes the root and later ones given no parent hang under it, so Music
// and SFX are children of Master, while UI names SFX as its parent.
struct MixerWorld {
    MixerWorld() {
        master = mixer->AddGroup("Master");
        music = mixer->AddGroup("Music");
        sfx = mixer->AddGroup("SFX");
        ui = mixer->AddGroup("UI", sfx.get());
        loud = mixer->AddSnapshot("Loud", {{"Music", 1.0f}, {"SFX", 1.0f}});
        // UI asks for more than full volume and Master is left out, so one transition covers both
        // the clamp and the default.
        quiet = mixer->AddSnapshot("Quiet", {{"Music", 0.0f}, {"SFX", 0.5f}, {"UI", 2.0f}});
    }

    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Mixer");
    std::shared_ptr<AudioMixerGroup> master, music, sfx, ui;
    std::shared_ptr<AudioMixerSnapshot> loud, quiet;
};

std::vector<std::string> Paths(const std::vector<std::shared_ptr<AudioMixerGroup>>& groups) {
    std::vector<std::string> paths;
    for (const auto& group : groups) paths.push_back(group->GetPath());
    return paths;
}

TEST(AudioMixerTest, ListsItsGroupsInTheOrderAddedUnderTheMaster) {
    MixerWorld world;
    EXPECT_EQ(Paths(world.mixer->FindMatchingGroups("")),
              (std::vector<std::string>{"Master", "Master/Music", "Master/SFX", "Master/SFX/UI"}));
    // The search ignores case and looks at the whole path, so UI is found through its parent's
    // name.
    EXPECT_EQ(Paths(world.mixer->FindMatchingGroups("sfx")), (std::vector<std::string>{"Master/SFX", "Master/SFX/UI"}));
    EXPECT_TRUE(world.mixer->FindMatchingGroups("Voice").empty());
    EXPECT_EQ(world.ui->GetParent(), world.sfx.get());
}

TEST(AudioMixerTest, AGroupIsScaledByEveryGroupAboveIt) {
    MixerWorld world;
    world.master->SetVolume(0.5f);
    world.sfx->SetVolume(0.5f);
    world.ui->SetVolume(0.5f);
    // Master, SFX and UI multiply to 0.5 * 0.5 * 0.5; Music, itself at full, takes only Master's
    // 0.5.
    EXPECT_FLOAT_EQ(world.ui->GetEffectiveVolume(), 0.125f);
    EXPECT_FLOAT_EQ(world.music->GetEffectiveVolume(), 0.5f);
}

TEST(AudioMixerTest, ASnapshotAppliesAtOnceWithoutATime) {
    MixerWorld world;
    // No engine steps in this test, so the volumes have to change inside the call itself.
    world.quiet->TransitionTo(0.0f);
    EXPECT_FLOAT_EQ(world.music->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(world.sfx->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(world.ui->GetVolume(), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(world.master->GetVolume(), 1.0f) << "not named, so full";
    EXPECT_EQ(world.mixer->GetCurrentSnapshot(), world.quiet);
}

TEST(AudioMixerTest, ASnapshotTransitionMovesLinearlyOverTheTimeGiven) {
    testsupport::TestEngine engine(FRAME);
    MixerWorld world;
    // Fixes the starting volumes at Music 0 and SFX 0.5, so halfway to Loud they stand at 0.5 and
    // 0.5 + 0.5 * 0.5 = 0.75.
    world.quiet->TransitionTo(0.0f);
    world.loud->TransitionTo(1.0f);
    EXPECT_EQ(world.mixer->GetCurrentSnapshot(), world.loud);

    engine.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(world.music->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(world.sfx->GetVolume(), 0.75f);
    engine.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(world.music->GetVolume(), 1.0f);

    world.quiet->TransitionTo(1.0f);
    engine.StepSeconds(0.5f);
    // Music is halfway down to 0 here. The next step runs past the transition's end, so it would
    // read 0 if the transition still drove it.
    world.music->SetVolume(0.25f);
    engine.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(world.music->GetVolume(), 0.25f) << "a set volume ends the group's transition";
}

TEST(AudioMixerTest, FindsSnapshotsByName) {
    MixerWorld world;
    EXPECT_EQ(world.mixer->FindSnapshot("Quiet"), world.quiet);
    // Snapshot names are matched with case, unlike the group search.
    EXPECT_EQ(world.mixer->FindSnapshot("quiet"), nullptr);
    EXPECT_EQ(world.mixer->GetCurrentSnapshot(), nullptr);
}

TEST(AudioMixerTest, RefusesAParentFromAnotherMixer) {
    MixerWorld world;
    auto other = AudioMixer::Create("Other");
    EXPECT_THROW(other->AddGroup("Stray", world.sfx.get()), std::invalid_argument);
}

TEST(AudioMixerTest, AGroupOrSnapshotHandedOutKeepsItsMixerAlive) {
    std::shared_ptr<AudioMixerGroup> music;
    std::shared_ptr<AudioMixerSnapshot> quiet;
    {
        MixerWorld world;
        music = world.music;
        quiet = world.quiet;
    }
    // The world's own pointers are gone, yet the transition must still reach Music through the
    // mixer, and the effective volume still needs Master, which nothing here holds directly.
    quiet->TransitionTo(0.0f);
    EXPECT_FLOAT_EQ(music->GetEffectiveVolume(), 0.0f);
    EXPECT_EQ(music->GetAudioMixer().GetName(), "Mixer");
}

}  // namespace
