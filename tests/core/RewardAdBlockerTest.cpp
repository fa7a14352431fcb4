// The reward-advert blocker's timing: attempts at the retry interval that
// never overlap, one last attempt at the duration, the overtime after it, all
// on real time, and waiting while the settings are missing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "content/ui/RewardAdBlockerTemplate.h"
#include "core/ui/RewardAdBlocker.h"
#include "monetisation/ads/AdsInterface.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/objects/Resources.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/frame/Time.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::UI::RewardAdBlocker;
using TBGameSettings::GameSettings::AdSettings;
using TBGameSettings::GameSettings::RewardAdBlockerSettings;

// Frames of 1/8 s add up exactly, so thresholds land on frames.
constexpr float FRAME = 0.125f;

// Writes down when attempts and kills are asked for; with failAtOnce each
// attempt fails inside the call, as a network with nothing to show does.
class AdvertManager final : public RewardAdBlocker::IDelegate {
public:
    // Notes the time first, then may report the failure from inside the request, so the blocker
    // has to cope with AdShowFailed arriving before its own call returns. Times are seconds of
    // real time since start.
    void RetryRewardVideo() override {
        retries.push_back(platform::Time::realtimeSinceStartupAsDouble() - start);
        if (failAtOnce && blocker != nullptr) blocker->AdShowFailed();
    }
    void KillRewardAdBlocker() override { kills.push_back(platform::Time::realtimeSinceStartupAsDouble() - start); }

    RewardAdBlocker* blocker = nullptr;
    bool failAtOnce = false;
    double start = 0.0;
    std::vector<double> retries;
    std::vector<double> kills;
};

class Blocker : public ::testing::Test {
protected:
    // Sets up the plain ad settings with the Android ones absent, because those would take
    // precedence. The times are milliseconds: a retry every 0.5 s, a last attempt at 10 s and 1 s
    // of overtime.
    Blocker() {
        m_settings.Document().adSettingsAndroid = nullptr;
        m_settings.Document().adSettings = std::make_shared<AdSettings>();
        m_settings.Document().adSettings->rewardAdBlockerSettings = std::make_shared<RewardAdBlockerSettings>();
        Group().enabled = true;
        Group().duration = 10000;
        Group().retryInterval = 500;
        Group().overtimeToKill = 1000;
    }

    // Reaches into the current document, so a test's change applies to the settings the blocker
    // reads; it dereferences the group and must not be called while that is null.
    RewardAdBlockerSettings& Group() { return *m_settings.Document().adSettings->rewardAdBlockerSettings; }

    // A new blocker whose first attempt is under way, as the advert manager
    // shows it.
    RewardAdBlocker& Show(bool firstAttemptFails = true) {
        // Clears the times and flags of an earlier blocker, so failAtOnce has to be set after Show
        // and not before.
        m_ads = AdvertManager{};
        auto& blocker = platform::GameObject::Create("RewardAdBlocker").AddComponent<RewardAdBlocker>();
        blocker.Init(&m_ads);
        m_ads.blocker = &blocker;
        m_ads.start = platform::Time::realtimeSinceStartupAsDouble();
        if (firstAttemptFails) blocker.AdShowFailed();
        return blocker;
    }

    testsupport::TestEngine m_engine{FRAME};
    settingsdoc::SettingsDocumentSource m_settings;
    AdvertManager m_ads;
};

using Times = std::vector<double>;

TEST_F(Blocker, AttemptsFollowAtTheRetryInterval) {
    Show();
    m_ads.failAtOnce = true;
    m_engine.Step(12);
    EXPECT_EQ(m_ads.retries, (Times{0.5, 1.0, 1.5}));
}

TEST_F(Blocker, AnAttemptDueWhileOneIsInFlightIsMadeTheMomentThatOneFails) {
    RewardAdBlocker& blocker = Show(false);
    m_engine.Step(10);
    EXPECT_TRUE(m_ads.retries.empty());

    blocker.AdShowFailed();
    EXPECT_EQ(m_ads.retries.size(), 1u);
    // The interval runs from the last request and not from its failure: asked at 1.25 s, the next
    // is due at 1.75 s. The failure at 1.625 s is too early, and one more frame reaches it.
    m_engine.Step(3);
    blocker.AdShowFailed();
    EXPECT_EQ(m_ads.retries.size(), 1u);  // not due yet
    m_engine.Step(1);
    EXPECT_EQ(m_ads.retries.size(), 2u);
}

TEST_F(Blocker, ARetryIntervalOfZeroAsksOnEveryFrameWithNoAttemptInFlight) {
    Group().retryInterval = 0;
    Show();
    m_ads.failAtOnce = true;
    m_engine.Step(4);
    // One request per frame even though each fails inside the call, so an immediate failure must
    // not trigger another request in the same frame.
    EXPECT_EQ(m_ads.retries, (Times{0.125, 0.25, 0.375, 0.5}));
}

TEST_F(Blocker, AtTheDurationOneLastAttemptIsMadeAndItsFailureFinishesTheBlocker) {
    Group().duration = 1000;
    Group().retryInterval = 60000;
    RewardAdBlocker& blocker = Show();
    m_engine.Step(7);
    EXPECT_TRUE(m_ads.retries.empty());
    m_engine.Step(1);
    EXPECT_EQ(m_ads.retries, (Times{1.0}));
    EXPECT_FALSE(blocker.IsFinished());

    // At 1.25 s the overtime, which would end at 2.0 s, is still running, so the failure finishes
    // the blocker without a kill.
    m_engine.Step(2);
    EXPECT_EQ(m_ads.retries.size(), 1u);
    blocker.AdShowFailed();
    EXPECT_TRUE(blocker.IsFinished());
    EXPECT_TRUE(m_ads.kills.empty());
}

TEST_F(Blocker, ADurationReachedWithAnAttemptInFlightAsksForNoOtherAndThatFailureFinishes) {
    Group().duration = 1000;
    RewardAdBlocker& blocker = Show(false);
    // The 2.5 s pass several retry times and the 1 s duration; the open attempt then counts as the
    // last one, so its failure finishes the blocker and no request follows.
    m_engine.Step(20);
    EXPECT_TRUE(m_ads.retries.empty());
    blocker.AdShowFailed();
    EXPECT_TRUE(blocker.IsFinished());
    EXPECT_TRUE(m_ads.retries.empty());
}

TEST_F(Blocker, ALastAttemptThatNeverReportsBackIsKilledAfterTheOvertimeOfAtLeastOneSecond) {
    struct Case {
        int64_t overtimeToKill;
        double expectKill;
    };
    // The kill comes at the 1 s duration plus the overtime, with anything below 1000 ms raised to
    // that: 500 gives 1 + 1 = 2.0 s and 1500 gives 1 + 1.5 = 2.5 s.
    const Case cases[] = {{-5, 2.0}, {0, 2.0}, {500, 2.0}, {1000, 2.0}, {1500, 2.5}};
    Group().duration = 1000;
    Group().retryInterval = 60000;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.overtimeToKill);
        Group().overtimeToKill = test.overtimeToKill;
        Show();
        m_engine.Step(40);
        ASSERT_FALSE(m_ads.kills.empty());
        EXPECT_EQ(m_ads.kills.front(), test.expectKill);
        EXPECT_EQ(m_ads.retries, (Times{1.0}));
        // The old blocker still points at m_ads, which the next case reuses, so it must be gone
        // before then or its calls would mix with the new times. The step lets the destruction
        // take effect.
        platform::Destroy(m_ads.blocker->GetGameObject());
        m_engine.Step();
    }
}

TEST_F(Blocker, TheTimersRunOnRealTimeWhateverTheTimeScale) {
    Group().duration = 1000;
    Group().retryInterval = 250;
    platform::Time::SetTimeScale(0.0f);
    Show();
    m_ads.failAtOnce = true;
    m_engine.Step(8);
    // The retry and the duration coincide at 1.0 s and yield one attempt, not two.
    EXPECT_EQ(m_ads.retries, (Times{0.25, 0.5, 0.75, 1.0}));
}

TEST_F(Blocker, WithoutItsSettingsGroupItWaitsAndCountsFromWhenTheGroupAppears) {
    Group().duration = 1000;
    Group().retryInterval = 60000;
    // Holding the shared pointer keeps the group and its values alive while the document is
    // without it.
    auto group = m_settings.Document().adSettings->rewardAdBlockerSettings;
    m_settings.Document().adSettings->rewardAdBlockerSettings = nullptr;
    Show();
    m_engine.Step(4);
    m_settings.Document().adSettings = nullptr;
    m_engine.Step(4);
    EXPECT_TRUE(m_ads.retries.empty());

    m_settings.Document().adSettings = std::make_shared<AdSettings>();
    m_settings.Document().adSettings->rewardAdBlockerSettings = group;
    // Four frames without the group and four without any ad settings make 1.0 s that must not
    // count, so the 1 s duration ends at 2.0 s; seven frames reach 1.875 s, one frame short.
    m_engine.Step(7);
    EXPECT_TRUE(m_ads.retries.empty());
    m_engine.Step(1);
    EXPECT_EQ(m_ads.retries, (Times{2.0}));
}

TEST_F(Blocker, TheAndroidAdSettingsGovernWhenPresent) {
    auto android = std::make_shared<AdSettings>();
    android->rewardAdBlockerSettings = std::make_shared<RewardAdBlockerSettings>();
    android->rewardAdBlockerSettings->duration = 500;
    android->rewardAdBlockerSettings->retryInterval = 60000;
    m_settings.Document().adSettingsAndroid = android;
    Show();
    m_engine.Step(4);
    EXPECT_EQ(m_ads.retries, (Times{0.5}));
}

TEST(BlockerTemplate, BuildsABlocker) {
    testsupport::TestEngine engine;
    Content::RewardAdBlockerTemplate::Register();
    platform::GameObject* built = platform::Resources::Instantiate(Content::RewardAdBlockerTemplate::PATH);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->GetComponent<RewardAdBlocker>(), nullptr);
    EXPECT_EQ(built->GetComponent<RewardAdBlocker>()->GetTypeName(), "TBCore.UI.RewardAdBlocker");
}

// The advert manager asks the first scene's advert interface for the cover.
TEST(BlockerTemplate, TheFirstScenesAdvertInterfaceNamesIt) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    // Content has to be registered before the scene loads, and this also makes the returned path
    // something Resources can build.
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    const std::vector<AdsInterface*> interfaces = platform::FindObjectsOfType<AdsInterface>();
    ASSERT_EQ(interfaces.size(), 1u);
    const TBAds::Ads::AdsManager::IDelegate* ads = interfaces.front();
    const std::optional<std::string> path = ads->GetRewardAdBlocker();
    ASSERT_TRUE(path.has_value());
    platform::GameObject* built = platform::Resources::Instantiate(*path);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->GetComponent<RewardAdBlocker>(), nullptr);
}

TEST(BlockerWithoutDelegate, CountsNothingUntilItHasOne) {
    testsupport::TestEngine engine{FRAME};
    settingsdoc::SettingsDocumentSource settings;
    settings.Document().adSettings = std::make_shared<AdSettings>();
    settings.Document().adSettings->rewardAdBlockerSettings = std::make_shared<RewardAdBlockerSettings>();
    settings.Document().adSettings->rewardAdBlockerSettings->duration = 500;
    settings.Document().adSettings->rewardAdBlockerSettings->retryInterval = 60000;
    auto& blocker = platform::GameObject::Create("RewardAdBlocker").AddComponent<RewardAdBlocker>();
    blocker.AdShowFailed();
    // Runs for 1 s, twice the duration, with no delegate to ask. Had this time counted, the
    // attempt would be made right after Init and not 0.5 s later.
    engine.Step(8);

    AdvertManager ads;
    ads.start = platform::Time::realtimeSinceStartupAsDouble();
    blocker.Init(&ads);
    engine.Step(4);
    EXPECT_EQ(ads.retries, (Times{0.5}));
}

}  // namespace
