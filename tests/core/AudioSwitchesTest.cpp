// The music and sound-effect switches: the snapshot they choose, saving them
// in the audio bucket and reading them back on the next start, and the
// silence while an advert plays.
#include <gtest/gtest.h>

#include <string>

#include "monetisation/ads/AdEvents.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/core/AudioFixture.h"

namespace {

using namespace audiotest;
using TBAds::Ads::AdEvents;

constexpr int MUSIC = AudioManager::CHANNEL_MUSIC;
constexpr int SFX = AudioManager::CHANNEL_SFX;

// What a restarted game would read: the store written out, then a new store
// loaded from the preferences.
std::shared_ptr<SaveDataManager> Restarted(SaveDataManager& store) {
    // Both writes must come before LoadStore, which reads the preferences as they are at that
    // moment. The new store shares no memory with the old one, so a value found in it was really
    // written out.
    store.SaveToDisk();
    platform::PlayerPrefs::Save();
    return LoadStore();
}

// One setting of the two switches, with the snapshot and the audible volume on each channel that
// must follow from it.
struct SwitchCase {
    bool music;
    bool sfx;
    const char* snapshot;
    float musicVolume;
    float sfxVolume;
};

TEST(AudioSwitches, EachCombinationChoosesItsSnapshotAndIsSaved) {
    // Starting from both on, each row changes just one switch from the row before: music off,
    // effects off, music on, effects on. Both setters are still called every time, so setting a
    // switch to the value it already has is covered too. Keep this order when adding rows, or a
    // row may pass through an intermediate mix.
    const SwitchCase cases[] = {
        {false, true, "SFX", 0.0f, 1.0f},
        {false, false, "None", 0.0f, 0.0f},
        {true, false, "Music", 1.0f, 0.0f},
        {true, true, "All", 1.0f, 1.0f},
    };
    AudioWorld world;
    // CurrentSnapshot only reads the mixer and doesn't make the manager, so the manager has to be
    // made first for its starting mix to show.
    world.Manager();
    EXPECT_EQ(world.CurrentSnapshot(), "All");
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.snapshot);
        world.Access().SetMusicEnabled(c.music);
        world.Access().SetSFXEnabled(c.sfx);
        EXPECT_EQ(world.CurrentSnapshot(), c.snapshot);
        EXPECT_FLOAT_EQ(world.Audible(MUSIC), c.musicVolume);
        EXPECT_FLOAT_EQ(world.Audible(SFX), c.sfxVolume);

        auto reloaded = Restarted(*world.m_store);
        // The default of -1 tells a key that was never written from a switch saved as off, which
        // reads 0.
        EXPECT_EQ(reloaded->GetInt(BucketAudio::MUSIC_ENABLED, "", -1), c.music ? 1 : 0);
        EXPECT_EQ(reloaded->GetInt(BucketAudio::SFX_ENABLED, "", -1), c.sfx ? 1 : 0);
    }
}

// The saved values are integers rather than booleans, so that values other than 0 and 1 can be
// tried.
struct SavedCase {
    const char* name;
    int music;
    int sfx;
    bool musicOn;
    bool sfxOn;
    const char* snapshot;
};

class SavedSwitches : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedSwitches, AreReadAtStartAndOnlyOneCountsAsOn) {
    const SavedCase& c = GetParam();
    AudioWorld world;
    // These go into the store before Access makes the manager, which reads the switches as it
    // starts. With 2 for music and 1 for effects, music counts as off and effects as on, so the
    // snapshot is "SFX".
    world.m_store->SetInt(BucketAudio::MUSIC_ENABLED, "", c.music);
    world.m_store->SetInt(BucketAudio::SFX_ENABLED, "", c.sfx);

    EXPECT_EQ(world.Access().GetMusicEnabled(), c.musicOn);
    EXPECT_EQ(world.Access().GetSFXEnabled(), c.sfxOn);
    EXPECT_EQ(world.CurrentSnapshot(), c.snapshot);
}

INSTANTIATE_TEST_SUITE_P(Values, SavedSwitches,
                         ::testing::Values(SavedCase{"both_on", 1, 1, true, true, "All"},
                                           SavedCase{"sfx_saved_off", 1, 0, true, false, "Music"},
                                           SavedCase{"any_other_value_is_off", 2, 1, false, true, "SFX"},
                                           SavedCase{"negative_is_off", -1, -1, false, false, "None"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSwitches, ASwitchSavedOnAnEarlierRunIsReadOnTheNext) {
    testsupport::UseMemoryStorage();
    {
        auto store = LoadStore();
        store->SetBool(BucketAudio::SFX_ENABLED, "", false);
        store->SaveToDisk();
        platform::PlayerPrefs::Save();
    }
    // A fresh storage here would throw away the switch saved above, so the world keeps the one
    // this test set up.
    AudioWorld world(AudioWorld::Options{.freshStorage = false});
    EXPECT_TRUE(world.Access().GetMusicEnabled());
    EXPECT_FALSE(world.Access().GetSFXEnabled());
    EXPECT_EQ(world.CurrentSnapshot(), "Music");
}

TEST(AudioSwitches, AnAdvertSilencesEverythingUntilItEndsOrFails) {
    AudioWorld world;
    // With effects off, the mix to return to is "Music" and not the default "All", so a return to
    // the default would be noticed.
    world.Access().SetSFXEnabled(false);
    ASSERT_EQ(world.CurrentSnapshot(), "Music");

    AdEvents::SendAdStartedShowEvent();
    EXPECT_EQ(world.CurrentSnapshot(), "None");
    EXPECT_FLOAT_EQ(world.Audible(MUSIC), 0.0f);
    AdEvents::SendAdShownEvent("before_results");
    EXPECT_EQ(world.CurrentSnapshot(), "Music");
    EXPECT_FLOAT_EQ(world.Audible(MUSIC), 1.0f);

    // The switch changes between two adverts, so the mix after the second one must come from the
    // switches as they are now, not from the mix the first advert interrupted.
    world.Access().SetSFXEnabled(true);
    AdEvents::SendAdStartedShowEvent();
    EXPECT_EQ(world.CurrentSnapshot(), "None");
    AdEvents::SendAdFailedShowEvent();
    EXPECT_EQ(world.CurrentSnapshot(), "All");
}

TEST(AudioSwitches, AManagerLeavesTheAdvertEventsWhenItGoes) {
    {
        // A manager without an audio interface still subscribes. The count of exactly 1 also
        // requires that no manager from elsewhere is still listening.
        AudioManager manager;
        manager.Initialise(nullptr);
        EXPECT_EQ(AdEvents::AdStartedShow.SubscriberCount(), 1u);
    }
    EXPECT_EQ(AdEvents::AdStartedShow.SubscriberCount(), 0u);
    EXPECT_EQ(AdEvents::AdShown.SubscriberCount(), 0u);
    EXPECT_EQ(AdEvents::AdFailedShow.SubscriberCount(), 0u);
    // Sending with no subscriber left must do nothing; a subscription left behind would call into
    // the destroyed manager.
    AdEvents::SendAdStartedShowEvent();
}

TEST(AudioSwitches, WithoutASaveStoreBothStartOnAndChangesAreNotKept) {
    AudioWorld world(AudioWorld::Options{.withSaveStore = false});
    EXPECT_TRUE(world.Access().GetMusicEnabled());
    EXPECT_TRUE(world.Access().GetSFXEnabled());
    // With no store to write to, the switch still takes effect for this run: music off and effects
    // on gives "SFX".
    world.Access().SetMusicEnabled(false);
    EXPECT_FALSE(world.Access().GetMusicEnabled());
    EXPECT_EQ(world.CurrentSnapshot(), "SFX");
}

}  // namespace
