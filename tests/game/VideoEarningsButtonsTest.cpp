/*
 * Exercises a row of double, triple and collect buttons in which the player either watches an
 * advert for a larger payout or collects at once. Collecting raises an ignore count kept per
 * earnings type outside the row, and once that count reaches the target in the settings, a new row
 * offers triple instead of double. The fixture builds rows from shared settings, records presses
 * and completions through the row's callbacks, and uses a scripted advert manager to decide when a
 * reward arrives. Tests that look at the offer or at button visibility step the engine first,
 * while presses can be made straight after the row is configured.
 */
#include "gameplay/rewards/VideoEarningsButtons.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/device/Reachability.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"

namespace {

using screenstest::ScriptedAdsManager;
using Type = VideoEarningsButtons::ButtonTypePressed;
using Settings = VideoEarningsButtons::Settings;

// One call of the completion callback, kept so that tests can check the payout multiplier: 1 for a
// collect and 3 for a finished triple.
struct Completion {
    Type type;
    int multiplier;
};

class VideoEarningsButtonsTest : public ::testing::Test {
protected:
    // Reachability is static state that one test switches off, so it is set again before each
    // test. The advert manager is borrowed from Install and not owned by the fixture.
    void SetUp() override {
        m_adverts = &ScriptedAdsManager::Install();
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // The target is the ignore count at which a row turns from double to triple. With the default
    // of 3, counts 0 to 2 give double and 3 gives triple.
    static std::shared_ptr<Settings> MakeSettings(const char* earningsType, int target = 3) {
        auto settings = std::make_shared<Settings>();
        settings->adLocationDouble = "double";
        settings->adLocationTriple = "triple";
        settings->earningsType = earningsType;
        settings->ignoreDoubleTargetShowTriple = target;
        return settings;
    }

    // The visual is the object that carries the button and the text, and its active flag is what
    // the tests read to see whether a button is shown.
    static VideoEarningsButtons::ButtonConfig AddButton(platform::GameObject& row, const char* name) {
        auto& object = platform::GameObject::Create(name, &row);
        VideoEarningsButtons::ButtonConfig config;
        config.m_visual = &object;
        config.m_button = &object.AddComponent<platform::Button>();
        config.m_text = &object.AddComponent<platform::Text>();
        return config;
    }

    // Builds a new row on each call, so anything that carries over from one row to the next must
    // live outside the component. The button slots are filled before Config is called, and both
    // callbacks write into the fixture's vectors.
    VideoEarningsButtons& MakeRow(std::shared_ptr<Settings> settings, bool forceTriple = false,
                                  float claimDelay = -1.0f) {
        auto& row = platform::GameObject::Create("Row");
        auto& buttons = row.AddComponent<VideoEarningsButtons>();
        buttons.m_doubleButton = AddButton(row, "Double");
        buttons.m_tripleButton = AddButton(row, "Triple");
        buttons.m_collectButton = AddButton(row, "Collect");
        buttons.Config(
            50, std::move(settings), [this](Type type) { m_pressed.push_back(type); },
            [this](Type type, int multiplier) { m_completed.push_back({type, multiplier}); }, forceTriple, nullptr,
            claimDelay);
        return buttons;
    }

    screenstest::ScreensWorld m_world;
    ScriptedAdsManager* m_adverts = nullptr;
    std::vector<Type> m_pressed;
    std::vector<Completion> m_completed;
};

TEST_F(VideoEarningsButtonsTest, ThreeCollectsThenTheFourthRowOffersTriple) {
    // All four rows share these settings. The first three see counts of 0, 1 and 2, below the
    // target of 3, and offer double; the fourth sees 3 and offers triple.
    const auto settings = MakeSettings("offline");
    for (int i = 0; i < 3; ++i) {
        VideoEarningsButtons& row = MakeRow(settings);
        m_world.Engine().Step(2);
        EXPECT_EQ(row.GetVideoRewardTryingToShow(), Type::DOUBLE) << i;
        EXPECT_TRUE(row.m_doubleButton.m_visual->activeSelf());
        EXPECT_FALSE(row.m_tripleButton.m_visual->activeSelf());
        row.OnCollectPressed();
    }
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("offline"), 3);
    VideoEarningsButtons& fourth = MakeRow(settings);
    m_world.Engine().Step(2);
    EXPECT_EQ(fourth.GetVideoRewardTryingToShow(), Type::TRIPLE);
    EXPECT_TRUE(fourth.m_tripleButton.m_visual->activeSelf());
    EXPECT_FALSE(fourth.m_doubleButton.m_visual->activeSelf());
    // The three collects completed, each press paying out once; the fourth row was left unpressed
    // and adds nothing.
    ASSERT_EQ(m_completed.size(), 3u);
    EXPECT_EQ(m_completed[0].multiplier, 1);
}

TEST_F(VideoEarningsButtonsTest, AForcedTripleIsOfferedWhateverTheCount) {
    // Nothing has been collected for this earnings type, so the count alone would give double; the
    // flag overrides it.
    VideoEarningsButtons& row = MakeRow(MakeSettings("game_over"), true);
    m_world.Engine().Step(2);
    EXPECT_EQ(row.GetVideoRewardTryingToShow(), Type::TRIPLE);
}

TEST_F(VideoEarningsButtonsTest, RowsWithDifferentEarningsTypesKeepSeparateCounts) {
    MakeRow(MakeSettings("a")).OnCollectPressed();
    MakeRow(MakeSettings("a")).OnCollectPressed();
    MakeRow(MakeSettings("b")).OnCollectPressed();
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("a"), 2);
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("b"), 1);
}

TEST_F(VideoEarningsButtonsTest, AFinishedDoubleKeepsTheCountAndATripleResetsItWhenAsked) {
    auto settings = MakeSettings("t", 1);
    MakeRow(settings).OnCollectPressed();
    // This row has the same earnings type but a target of 5, so a count of 1 still offers double.
    // Pressing it must leave the count at 1.
    VideoEarningsButtons& doubled = MakeRow(MakeSettings("t", 5));
    doubled.OnDoublePressed();
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("t"), 1);

    // Adverts end on a later frame, after the press has cleared the count.
    m_adverts->holdRewards = true;
    // The flag is changed on the settings object that the following rows are configured with, so
    // it is set before each row is made.
    settings->resetDoubleIgnoreCount = false;
    VideoEarningsButtons& tripled = MakeRow(settings);
    m_world.Engine().Step(2);
    ASSERT_EQ(tripled.GetVideoRewardTryingToShow(), Type::TRIPLE);
    tripled.OnTriplePressed();
    // Calling the newest held reward plays the end of the advert that was just started. Until then
    // the press has been made but nothing has been earned.
    m_adverts->heldRewards.back()();
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("t"), 1);

    // The count is still 1 and the target is 1, so the next row offers triple again and the two
    // runs differ in this flag alone.
    settings->resetDoubleIgnoreCount = true;
    VideoEarningsButtons& reset = MakeRow(settings);
    m_world.Engine().Step(2);
    reset.OnTriplePressed();
    m_adverts->heldRewards.back()();
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("t"), 0);
    EXPECT_EQ(m_completed.back().multiplier, 3);
}

// The delay is given in milliseconds but counts in whole seconds, rounded down: 1500 becomes 1
// second and 999 becomes none. For 1500 the button is hidden at 0.9 seconds and visible at 1.1,
// well before 1.5.
TEST_F(VideoEarningsButtonsTest, TheAdvertButtonWaitsWholeSecondsOfItsDelay) {
    struct Case {
        int64_t delayMs;
        float shownBy;
    };
    for (const Case c : {Case{1500, 1.0f}, Case{999, 0.0f}}) {
        auto settings = MakeSettings("delay");
        settings->doubleTripleButtonDelayTime = c.delayMs;
        VideoEarningsButtons& row = MakeRow(settings);
        // A delay of no whole seconds has no hidden phase to look at, and subtracting 0.1 from it
        // would ask for a negative step.
        if (c.shownBy > 0.0f) {
            m_world.Engine().StepSeconds(c.shownBy - 0.1f);
            EXPECT_FALSE(row.m_doubleButton.m_visual->activeSelf()) << c.delayMs;
        }
        m_world.Engine().StepSeconds(0.2f);
        EXPECT_TRUE(row.m_doubleButton.m_visual->activeSelf()) << c.delayMs;
    }
}

// A claim delay of 0 means the settings decide, here 2 seconds: hidden at 1.8 and shown at 2.2. A
// positive delay wins over the settings, so with 0.5 the button is there at 0.6.
TEST_F(VideoEarningsButtonsTest, ClaimDelayZeroFallsBackToTheSettingsSeconds) {
    auto settings = MakeSettings("claim");
    settings->collectButtonDelayTime = 2;
    VideoEarningsButtons& row = MakeRow(settings, false, 0.0f);
    m_world.Engine().StepSeconds(1.8f);
    EXPECT_FALSE(row.m_collectButton.m_visual->activeSelf());
    m_world.Engine().StepSeconds(0.4f);
    EXPECT_TRUE(row.m_collectButton.m_visual->activeSelf());

    VideoEarningsButtons& overridden = MakeRow(settings, false, 0.5f);
    m_world.Engine().StepSeconds(0.6f);
    EXPECT_TRUE(overridden.m_collectButton.m_visual->activeSelf());
}

TEST_F(VideoEarningsButtonsTest, OfflineAdvertPressesChangeNothingAndTheRowStaysOpen) {
    VideoEarningsButtons& row = MakeRow(MakeSettings("off"));
    // The connection drops after the row has been configured, so the presses have to look at
    // reachability themselves. A refused press must not use up the row's single choice, which is
    // why the collect afterwards still goes through.
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    row.OnDoublePressed();
    row.OnTriplePressed();
    EXPECT_TRUE(m_pressed.empty());
    EXPECT_FALSE(row.HasChosen());
    EXPECT_TRUE(m_adverts->rewardLocations.empty());
    row.OnCollectPressed();
    EXPECT_EQ(m_pressed, std::vector<Type>{Type::COLLECT});
}

// The first press closes the row. The later double and collect reach neither callback, and the
// ignore count rises by 1 rather than 2.
TEST_F(VideoEarningsButtonsTest, OnlyTheFirstPressOfARowCounts) {
    VideoEarningsButtons& row = MakeRow(MakeSettings("once"));
    row.OnCollectPressed();
    row.OnDoublePressed();
    row.OnCollectPressed();
    EXPECT_EQ(m_pressed, std::vector<Type>{Type::COLLECT});
    EXPECT_EQ(m_completed.size(), 1u);
    EXPECT_EQ(VideoEarningsButtons::GetIgnoreCount("once"), 1);
}

}  // namespace
