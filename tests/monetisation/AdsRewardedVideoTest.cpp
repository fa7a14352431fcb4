// Rewarded videos through the manager, the adapter and the scriptable SDK:
// the outcomes as a table of scripted network reports, then the faults
// mended (a replaced request ends, the wait counts real time, no provider
// fails at once) and the playable kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/RewardAdBlocker.h"
#include "monetisation/ads/AdsCheckCanShow.h"
#include "monetisation/ads/AdsProviderBase.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"
#include "tests/monetisation/AdsWorld.h"

namespace {

using adstest::AdsWorld;
using adstest::VideoResult;
using TBAds::Ads::AdsManager;

// What the network does, a step at a time; each step waits its seconds
// first (whole frames of 0.1 s) and its report arrives at the next frame.
enum class Report { Opened, Rewarded, Closed, Failed520, Failed509, Request };
// The report is sent after the wait and one more frame follows, so {1.0f, Closed} as a first step
// arrives about 1.1 s after the first request.
struct Step {
    float after;
    Report report;
};

// The two counters follow the results: Finished adds to rewardShown, Skipped adds to
// rewardSkipped, and either kind of failure adds to neither.
struct RewardCase {
    const char* name;
    bool blocker;
    std::vector<Step> steps;
    // "request: result", in the order they came.
    std::vector<std::string> results;
    int rewardShown;
    int rewardSkipped;
};

class AdsRewardedOutcomes : public ::testing::TestWithParam<RewardCase> {
protected:
    void Request() {
        // The number is copied into the callback, so a late result is credited to the request that
        // asked for it, even when a newer one is running.
        const int number = ++m_requests;
        m_manager.ShowUserRequestedAd("results_double", [this, number](VideoResult result) {
            m_results.push_back(std::to_string(number) + ": " + adstest::Name(result));
        });
    }

    void Run(const Step& step) {
        // The wait comes before the report, so a step's seconds count from the end of the previous
        // step.
        m_world.Engine().StepSeconds(step.after);
        auto& sdk = m_world.Sdk();
        switch (step.report) {
            case Report::Opened: sdk.SendRewardedVideoAdOpened(); break;
            case Report::Rewarded: sdk.SendRewardedVideoAdRewarded({"results_double", "coins", 1}); break;
            case Report::Closed: sdk.SendRewardedVideoAdClosed(); break;
            case Report::Failed520: sdk.SendRewardedVideoAdShowFailed({520, "no connection"}); break;
            case Report::Failed509: sdk.SendRewardedVideoAdShowFailed({509, "no fill"}); break;
            case Report::Request: Request(); break;
        }
        // The SDK's reports are delivered a frame late. This frame lets the report arrive before
        // the next step's wait begins.
        m_world.Engine().Step();
    }

    AdsWorld m_world;
    // Start runs on m_world during initialisation, so m_world has to stay declared above this
    // line.
    AdsManager& m_manager = m_world.Start();
    int m_requests = 0;
    std::vector<std::string> m_results;
};

TEST_P(AdsRewardedOutcomes, EndsInOneResultEach) {
    const RewardCase& c = GetParam();
    // The blocker is set up before the request that may show it, with times short enough for it to
    // give up within the five seconds stepped at the end.
    m_world.Blocker().enabled = c.blocker;
    m_world.Blocker().duration = 1000;
    m_world.Blocker().retryInterval = 500;
    m_world.Blocker().overtimeToKill = 1000;
    m_world.Sdk().SetRewardedVideoAvailable(true);
    // This is request 1 in the results. A Request step in the table becomes number 2.
    Request();
    EXPECT_TRUE(m_manager.GetAdStarted());
    for (const Step& step : c.steps) Run(step);
    // Some results come only after the last step. In close_only, Skipped waits to see whether a
    // reward still follows the close. The tests here place that wait between about 1.6 s, when a
    // reward still counts, and 2.2 s, when the result is already Skipped.
    m_world.Engine().StepSeconds(5.0f);
    EXPECT_EQ(m_results, c.results);
    EXPECT_EQ(m_world.Events().rewardShown, c.rewardShown);
    EXPECT_EQ(m_world.Events().rewardSkipped, c.rewardSkipped);
    // However the video ended, the manager must be free for another advert and no blocker may be
    // left in the scene.
    EXPECT_FALSE(m_manager.GetAdStarted());
    EXPECT_EQ(platform::FindObjectOfType<TBCore::UI::RewardAdBlocker>(), nullptr);
}

// In second_request_inside_the_wait, the close arrives at about 1.1 s and the new request comes at
// 2.1 s, one second into the wait. Request 1 therefore ends Skipped, and the reward and close that
// follow belong to request 2. In reward_after_the_wait, the reward arrives about 3.1 s after the
// close and must not be saved up for request 2, which ends Skipped as well.
INSTANTIATE_TEST_SUITE_P(
    Reports, AdsRewardedOutcomes,
    ::testing::Values(
        RewardCase{"reward_then_close",
                   false,
                   {{1.0f, Report::Opened}, {2.0f, Report::Rewarded}, {0.2f, Report::Closed}},
                   {"1: Finished"},
                   1,
                   0},
        RewardCase{"close_then_reward_within_the_wait",
                   false,
                   {{1.0f, Report::Opened}, {2.0f, Report::Closed}, {1.5f, Report::Rewarded}},
                   {"1: Finished"},
                   1,
                   0},
        RewardCase{"close_only", false, {{1.0f, Report::Opened}, {2.0f, Report::Closed}}, {"1: Skipped"}, 0, 1},
        // The late reward finds nothing pending; the next request starts clean.
        RewardCase{"reward_after_the_wait",
                   false,
                   {{1.0f, Report::Closed}, {3.0f, Report::Rewarded}, {0.5f, Report::Request}, {1.0f, Report::Closed}},
                   {"1: Skipped", "2: Skipped"},
                   0,
                   2},
        // The first video closed without its reward: it ends Skipped at once.
        RewardCase{"second_request_inside_the_wait",
                   false,
                   {{1.0f, Report::Closed},
                    {1.0f, Report::Request},
                    {1.0f, Report::Rewarded},
                    {0.2f, Report::Closed}},
                   {"1: Skipped", "2: Finished"},
                   1,
                   1},
        RewardCase{"code_520_with_the_blocker", true, {{0.5f, Report::Failed520}}, {"1: FailedNoInternet"}, 0, 0},
        RewardCase{"another_code_without_the_blocker", false, {{0.5f, Report::Failed509}}, {"1: Failed"}, 0, 0},
        // The blocker retries, then gives up: only then the result.
        RewardCase{"another_code_with_the_blocker", true, {{0.5f, Report::Failed509}}, {"1: Failed"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class AdsRewarded : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the manager has already started when
    // videos become available.
    AdsRewarded() { m_world.Sdk().SetRewardedVideoAvailable(true); }

    void Request(const std::string& location = "results_double") {
        m_manager.ShowUserRequestedAd(location, [this](VideoResult result) { m_results.push_back(result); });
    }
    // The call sends the report and then runs the one frame it needs to arrive, so the caller can
    // check the outcome straight away.
    void Report(const std::function<void()>& report) {
        report();
        m_world.Engine().Step();
    }

    AdsWorld m_world;
    AdsManager& m_manager = m_world.Start();
    std::vector<VideoResult> m_results;
};

TEST_F(AdsRewarded, WithTheBlockerNoResultComesUntilItGivesUp) {
    m_world.Blocker().enabled = true;
    m_world.Blocker().duration = 1000;
    m_world.Blocker().retryInterval = 500;
    m_world.Blocker().overtimeToKill = 1000;
    Request();
    ASSERT_NE(platform::FindObjectOfType<TBCore::UI::RewardAdBlocker>(), nullptr);
    // With the blocker up, a failure is not yet a result: the request stays pending while the
    // blocker retries.
    Report([&] { m_world.Sdk().SendRewardedVideoAdShowFailed({509, "no fill"}); });
    EXPECT_TRUE(m_results.empty());
    EXPECT_TRUE(m_manager.GetAdStarted());
    // A retried video that opens takes the blocker away.
    m_world.Engine().StepSeconds(0.6f);
    // The 0.6 s stepped before this is chosen to pass the retry interval of 500, so the opening
    // belongs to a retried video.
    Report([&] { m_world.Sdk().SendRewardedVideoAdOpened(); });
    // Report has used one frame to deliver the opening; this one lets the blocker's removal take
    // effect before the search.
    m_world.Engine().Step();
    EXPECT_EQ(platform::FindObjectOfType<TBCore::UI::RewardAdBlocker>(), nullptr);
    // Opening is not an outcome, so the request still has no result.
    EXPECT_TRUE(m_results.empty());
}

TEST_F(AdsRewarded, TheBlockerIsNotShownWhenDisabledOrWithoutATemplate) {
    m_world.Blocker().enabled = false;
    Request();
    m_world.Engine().Step();
    EXPECT_EQ(platform::FindObjectOfType<TBCore::UI::RewardAdBlocker>(), nullptr);
    m_world.Blocker().enabled = true;
    // The blocker is enabled again but its template is gone, so this half tests the missing
    // template alone.
    m_world.Interface().blocker.reset();
    Request();
    m_world.Engine().Step();
    EXPECT_EQ(platform::FindObjectOfType<TBCore::UI::RewardAdBlocker>(), nullptr);
}

// The wait counts real time: a game frozen at time scale 0 still hears.
TEST_F(AdsRewarded, TheSkipWaitRunsWhileTheGameIsFrozen) {
    Request();
    platform::Time::SetTimeScale(0.0f);
    Report([&] { m_world.Sdk().SendRewardedVideoAdClosed(); });
    // The engine's real time still advances by 2.2 s at time scale 0. A wait counted in scaled
    // time would never end, and the result list would stay empty.
    m_world.Engine().StepSeconds(2.2f);
    EXPECT_EQ(m_results, std::vector<VideoResult>{VideoResult::Skipped});
    // The time scale is global, so it is put back to keep later tests from running frozen.
    platform::Time::SetTimeScale(1.0f);
}

// A request that replaces one whose video is still on screen ends it Failed.
TEST_F(AdsRewarded, AReplacedRequestOnScreenEndsFailed) {
    Request();
    Report([&] { m_world.Sdk().SendRewardedVideoAdOpened(); });
    Request();
    // The result comes inside the second Request call, with no frame between. A video that had
    // already closed without a reward would end Skipped here instead, as in the outcome table.
    EXPECT_EQ(m_results, std::vector<VideoResult>{VideoResult::Failed});
    // The flag now stands for the second request, which is still running.
    EXPECT_TRUE(m_manager.GetAdStarted());
}

TEST_F(AdsRewarded, CappedPlacementsAreNotOffered) {
    m_world.Sdk().SetRewardedVideoCapped("results_double", true);
    EXPECT_FALSE(m_manager.CanShowUserRequestedAd("results_double"));
    // An empty location skips the capping check, so it is offered while videos are available and
    // refused once they are not.
    EXPECT_TRUE(m_manager.CanShowUserRequestedAd(""));
    EXPECT_TRUE(m_manager.CanShowUserRequestedAd("results_triple"));
    m_world.Sdk().SetRewardedVideoAvailable(false);
    EXPECT_FALSE(m_manager.CanShowUserRequestedAd(""));
}

TEST_F(AdsRewarded, ACompletedVideoRestartsTheRewardCooldownAndASkippedOneDoesNot) {
    Request();
    Report([&] { m_world.Sdk().SendRewardedVideoAdClosed(); });
    // The result Skipped comes only when the wait for a late reward is over, so the cooldown is
    // checked after that point.
    m_world.Engine().StepSeconds(2.2f);
    EXPECT_EQ(TBAds::Ads::AdsCheckCanShow::LastRewardAdTime(), 0);
    Request();
    Report([&] { m_world.Sdk().SendRewardedVideoAdRewarded({"results_double", "coins", 1}); });
    // The reward is already in, so the close ends the request without a wait and the cooldown time
    // can be read at once.
    Report([&] { m_world.Sdk().SendRewardedVideoAdClosed(); });
    EXPECT_GT(TBAds::Ads::AdsCheckCanShow::LastRewardAdTime(), 0);
    EXPECT_EQ(m_results, (std::vector<VideoResult>{VideoResult::Skipped, VideoResult::Finished}));
}

// The adapter never reports playable adverts: a provider that does is
// played here through the provider events themselves.
TEST_F(AdsRewarded, PlayableAdvertsFinishWhenRewardedAndFailOtherwise) {
    std::vector<VideoResult> playable;
    EXPECT_TRUE(m_manager.CanShowPlayableAd("playable"));
    m_manager.ShowPlayableAd([&](VideoResult result) { playable.push_back(result); }, "playable");
    EXPECT_TRUE(m_manager.GetAdStarted());
    // Raising the contract's events directly reaches the manager within the call, so no engine
    // frame is needed. The reward comes before the close, which makes the first result Finished.
    TBAds::Ads::AdsProviderBase::OnPlayableVideoAdRewardedEvent.Raise(TBAds::Ads::AdPlacement("playable", "coins", 1));
    TBAds::Ads::AdsProviderBase::OnPlayableVideoAdClosedEvent.Raise();
    m_manager.ShowPlayableAd([&](VideoResult result) { playable.push_back(result); }, "playable");
    // Code 520 gives FailedNoInternet here just as it does for rewarded videos, and it ends the
    // request without a close event.
    TBAds::Ads::AdsProviderBase::OnPlayableVideoAdShowFailedEvent.Raise(520, "no connection");
    EXPECT_EQ(playable, (std::vector<VideoResult>{VideoResult::Finished, VideoResult::FailedNoInternet}));
    EXPECT_FALSE(m_manager.GetAdStarted());
}

}  // namespace
