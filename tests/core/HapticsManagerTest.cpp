// Haptics: a pulse per request when supported and switched on, bursts of
// pulses at random gaps on game or real time, the saved switch, and devices
// that cannot give pulses.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsManager.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/device/DeviceMemory.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Haptics.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/frame/Time.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketHaptic;
using TBCore::SaveData::SaveDataManager;
using TBHaptics::Haptics::HapticsBase;
using TBHaptics::Haptics::HapticsManager;
using HapticType = HapticsManager::HapticType;
using platform::HapticFeedback;

// Length of one engine step in seconds, and also the tolerance when the gaps of a burst are
// measured.
constexpr float FRAME = 0.01f;

// Counts the types it is asked for.
class RecordingHaptics : public HapticsBase {
public:
    // Keeps a reference to the caller's list, so that list must live until the last trigger has
    // been sent.
    explicit RecordingHaptics(std::vector<int>& types) : m_types(types) {}
    bool IsSupported() override { return true; }
    void Trigger(int type) override { m_types.push_back(type); }

private:
    std::vector<int>& m_types;
};

class Haptics : public ::testing::Test {
protected:
    // The default of 2048 MB lies above the 1024 MB limit, so the plain tests run on a supported
    // device; the parameterised fixture passes other sizes.
    explicit Haptics(int memoryMegabytes = 2048) {
        testsupport::UseMemoryStorage();
        // Pulses are recorded in static state, so those of an earlier test are cleared before this
        // one counts.
        HapticFeedback::ClearPulses();
        // Set before the manager is created and initialised, so the manager cannot meet another
        // size first.
        platform::DeviceMemory::SetSystemMemorySize(memoryMegabytes);
        m_store = std::make_shared<SaveDataManager>();
        m_store->Initialise(nullptr);
        // Of the core services just the save store is supplied, which is where the switch is kept.
        Brolvane::InitialiseCoreBrolvane(m_store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_manager = &platform::GameObject::Create("Haptics").AddComponent<HapticsManager>();
        m_manager->Initialise();
        Brolvane::InitialiseHapticsBrolvane(m_manager);
    }

    size_t Pulses() const { return HapticFeedback::GetPulses().size(); }

    // Declared first and therefore destroyed last, after the store.
    testsupport::TestEngine m_engine{FRAME};
    std::shared_ptr<SaveDataManager> m_store;
    // A plain pointer to a component that its game object holds; the fixture does not delete it.
    HapticsManager* m_manager = nullptr;
};

TEST_F(Haptics, EveryTypeGivesTheKeyPressPulse) {
    const HapticType types[] = {HapticType::SELECTION, HapticType::LIGHT,        HapticType::MEDIUM,
                                HapticType::HEAVY,     HapticType::NOTIFICATION, HapticType::SUCCESS,
                                HapticType::WARNING,   HapticType::FAIL};
    for (HapticType type : types) Brolvane::Haptics()->Trigger(type);
    const auto pulses = HapticFeedback::GetPulses();
    ASSERT_EQ(pulses.size(), 8u);
    for (const auto& pulse : pulses) EXPECT_EQ(pulse.feedbackConstant, HapticFeedback::VIRTUAL_KEY);
}

TEST_F(Haptics, TheSwitchIsSavedInTheHapticsBucketAndReadOnEveryUse) {
    EXPECT_TRUE(Brolvane::Haptics()->GetEnabled()) << "nothing saved reads as on";
    Brolvane::Haptics()->SetEnabled(false);
    Brolvane::Haptics()->Trigger(HapticType::HEAVY);
    EXPECT_EQ(Pulses(), 0u);
    // The default of -1 keeps a missing entry from passing as a saved 0. The switch is set as a
    // bool and reads back as the integer 0.
    EXPECT_EQ(m_store->GetInt(BucketHaptic::HAPTIC_ENABLED, "", -1), 0);

    m_store->SaveToDisk();
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(BucketHaptic::BUCKET_KEY));
    // A second store has to load what was saved, so the answer cannot come from the first store's
    // memory. The default of true means that just a saved false can pass.
    auto reloaded = std::make_shared<SaveDataManager>();
    reloaded->Initialise(nullptr);
    EXPECT_FALSE(reloaded->GetBool(BucketHaptic::HAPTIC_ENABLED, "", true));

    // Changes the store without telling the manager. The pulse that follows shows that the manager
    // keeps no stale copy of the switch.
    m_store->SetBool(BucketHaptic::HAPTIC_ENABLED, "", true);
    Brolvane::Haptics()->Trigger(HapticType::HEAVY);
    EXPECT_EQ(Pulses(), 1u);
}

TEST_F(Haptics, ABurstGivesItsPulsesAtRandomGapsBelowTheGapGiven) {
    Brolvane::Haptics()->TriggerBurst(3, 0.2f, HapticType::LIGHT, false);
    EXPECT_EQ(Pulses(), 1u) << "the first pulse comes at once";
    // Enough for the two pulses left: each wait is below 0.2 s plus one frame of 0.01 s, so both
    // end within 0.42 s.
    m_engine.StepSeconds(0.6f);

    const auto pulses = HapticFeedback::GetPulses();
    ASSERT_EQ(pulses.size(), 3u);
    for (size_t i = 1; i < pulses.size(); ++i) {
        // A wait is checked from the frame after it began, so a gap can be a frame longer.
        EXPECT_LT(pulses[i].time - pulses[i - 1].time, 0.2 + FRAME);
    }
    // Another second without a new pulse shows that the burst ends at its count.
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(Pulses(), 3u);
}

TEST_F(Haptics, ABurstWaitsOnGameTimeUnlessItAsksForRealTime) {
    platform::Time::SetTimeScale(0.0f);
    m_manager->TriggerBurst(4, 0.1f, HapticType::MEDIUM, false);
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(Pulses(), 1u) << "frozen game time holds the burst";

    // The second burst runs beside the one still held: its four pulses bring the total from 1 to 5
    // while game time stands still.
    m_manager->TriggerBurst(4, 0.1f, HapticType::MEDIUM, true);
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(Pulses(), 5u);

    // With game time running again the first burst gives its remaining three pulses, 5 + 3 = 8, so
    // being held lost none of them.
    platform::Time::SetTimeScale(1.0f);
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(Pulses(), 8u);
}

TEST_F(Haptics, APulseOfABurstIsCheckedAgainstTheSwitchWhenItsTurnComes) {
    m_manager->SetEnabled(false);
    // The burst starts although the switch is off. Its first pulse falls due at once and is
    // dropped, not postponed, so four of the five remain for when the switch is on.
    m_manager->TriggerBurst(5, 0.2f, HapticType::SUCCESS, false);
    m_manager->SetEnabled(true);
    m_engine.StepSeconds(1.5f);
    EXPECT_EQ(Pulses(), 4u) << "only the first pulse came while the switch was off";

    // A count of zero or below gives nothing at all, not even the pulse that otherwise comes at
    // once.
    m_manager->TriggerBurst(0, 0.2f, HapticType::SUCCESS, false);
    m_manager->TriggerBurst(-3, 0.2f, HapticType::SUCCESS, false);
    m_engine.StepSeconds(0.5f);
    EXPECT_EQ(Pulses(), 4u);
}

TEST_F(Haptics, WithoutABackendItCountsAsSupportedButGivesNoPulse) {
    // An explicit null means no backend, unlike the call without an argument in the fixture, which
    // leaves the manager with one that gives pulses. Support does not depend on the backend being
    // there.
    m_manager->Initialise(nullptr);
    EXPECT_TRUE(m_manager->GetSupported());
    m_manager->Trigger(HapticType::FAIL);
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(Haptics, AnotherBackendIsToldTheType) {
    std::vector<int> types;
    // Initialising the same manager again replaces the backend set up by the fixture.
    m_manager->Initialise(std::make_unique<RecordingHaptics>(types));
    m_manager->Trigger(HapticType::WARNING);
    // The backend gets the type as a number, 6 for a warning, so renumbering the enum would change
    // what backends receive.
    EXPECT_EQ(types, std::vector<int>{6});
}

TEST_F(Haptics, ADeviceThatCannotVibrateRecordsNoPulse) {
    HapticFeedback::SetHasVibrator(false);
    // A missing vibrator does not change the answer about support; the request is still accepted
    // and simply leaves no pulse.
    EXPECT_TRUE(m_manager->GetSupported());
    m_manager->Trigger(HapticType::SELECTION);
    EXPECT_FALSE(HapticFeedback::PerformHapticFeedback(HapticFeedback::VIRTUAL_KEY));
    EXPECT_EQ(Pulses(), 0u);
}

struct MemoryCase {
    int megabytes;
    bool supported;
};

// GoogleTest finds this through the namespace of the type and uses it to show the parameter in
// messages; otherwise it would print the struct's raw bytes.
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.megabytes << " MB"; }

class HapticsOnMemory : public Haptics, public ::testing::WithParamInterface<MemoryCase> {
protected:
    // GetParam is static and its value is set before the fixture is built, so the size can be
    // handed to the base constructor, which needs it before it creates the manager.
    HapticsOnMemory() : Haptics(GetParam().megabytes) {}
};

TEST_P(HapticsOnMemory, DevicesBelow1024MegabytesAreUnsupportedAndGiveNoPulse) {
    EXPECT_EQ(Brolvane::Haptics()->GetSupported(), GetParam().supported);
    Brolvane::Haptics()->Trigger(HapticType::SELECTION);
    Brolvane::Haptics()->TriggerBurst(2, 0.05f, HapticType::LIGHT, true);
    m_engine.StepSeconds(0.5f);
    // On a supported device the single trigger gives one pulse and the burst two, which makes 3;
    // half a second covers the burst's one gap of at most 0.05 s.
    EXPECT_EQ(Pulses(), GetParam().supported ? 3u : 0u);
}

// 1023 and 1024 stand on either side of the limit. The names made here may hold just letters,
// digits and underscores, so there is no space before MB as there is in the printed parameter.
INSTANTIATE_TEST_SUITE_P(Memory, HapticsOnMemory,
                         ::testing::Values(MemoryCase{512, false}, MemoryCase{1023, false}, MemoryCase{1024, true},
                                           MemoryCase{8192, true}),
                         [](const auto& info) { return std::to_string(info.param.megabytes) + "MB"; });

TEST(HapticsAbsent, TheAccessOfADestroyedManagerAnswersUnsupportedAndOff) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    HapticFeedback::ClearPulses();
    auto& object = platform::GameObject::Create("Haptics");
    auto& manager = object.AddComponent<HapticsManager>();
    manager.Initialise();
    Brolvane::InitialiseHapticsBrolvane(&manager);
    platform::Destroy(object);
    // Destruction gets a step to take effect. The access was given the manager's address and is
    // not told that it has gone, so the calls below must find that out themselves.
    engine.Step();

    Brolvane::Haptics()->Trigger(HapticType::SELECTION);
    Brolvane::Haptics()->TriggerBurst(3, 0.1f, HapticType::LIGHT, false);
    EXPECT_FALSE(Brolvane::Haptics()->GetSupported());
    // A living manager with nothing saved reads as on, so this false comes from the manager being
    // gone.
    EXPECT_FALSE(Brolvane::Haptics()->GetEnabled());
    EXPECT_TRUE(HapticFeedback::GetPulses().empty());
}

}  // namespace
