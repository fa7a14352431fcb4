#include "game/results/LevelCompleteScreen.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>

#include "game/events/GameplayEvents.h"
#include "gameplay/bank/SimpleBank.h"
#include "game/results/PopupClearInterstitial.h"
#include "game/results/PreviousGameStats.h"
#include "game/results/VideoEarningsButtons.h"
#include "game/savedata/GameBuckets.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/StartScreen.h"
#include "platform/Reachability.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using screenstest::ScriptedAdverts;
using Outcome = ScriptedAdverts::Outcome;
using Status = LevelCompleteStatus;
using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;
using ButtonSettings = GameSettingsDocument::VideoRewardButtonSettings;

constexpr const char* EARNINGS_TYPE = "game_over";

int64_t Bank() { return TBGameplay::SimpleBank::Instance()->Money(); }

class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto document = std::make_shared<GameSettingsDocument>();
        auto buttons = std::make_shared<ButtonSettings>();
        buttons->adLocationDouble = "results_double";
        buttons->adLocationTriple = "results_triple";
        buttons->earningsType = EARNINGS_TYPE;
        buttons->ignoreDoubleTargetShowTriple = 3;
        m_buttonSettings = buttons;
        document->gameOverVideoRewardButton = buttons;
        toolkittest::UseSettings(document);

        auto adverts = std::make_unique<ScriptedAdverts>();
        m_adverts = adverts.get();
        RewardAdverts::Install(std::move(adverts));
        SetReachable(true);
        m_onComplete = GameplayEvents::GameComplete.Subscribe([this](Status) { ++m_completes; });
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
        m_world.Engine().Step();
    }

    static void SetReachable(bool reachable) {
        platform::Reachability::SetInternetReachability(reachable
                                                            ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : platform::NetworkReachability::NotReachable);
    }

    LevelCompleteScreen* OpenResults(Status status, float share) {
        auto* screen = dynamic_cast<LevelCompleteScreen*>(
            GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE));
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        screen->Config(status, share);
        m_world.Engine().Step();
        return screen;
    }

    bool OnStartScreen() const {
        return dynamic_cast<StartScreen*>(screenstest::ScreensWorld::Screens().GetCurrentScreen()) != nullptr;
    }

    screenstest::ScreensWorld m_world;
    ScriptedAdverts* m_adverts = nullptr;
    std::shared_ptr<ButtonSettings> m_buttonSettings;
    int m_completes = 0;
    TBCore::Events::Subscription m_onComplete;
};

TEST(LevelCompleteCoinsTest, PaysTheTravelledShareInSinglePrecisionTruncatedAndReducedOnALoss) {
    struct Case {
        const char* name;
        float share;
        float value;
        Status status;
        int64_t coins;
    };
    const Case cases[] = {
        {"never left the start", 0.0f, 100.0f, Status::LEVEL_COMPLETE, 0},
        {"past the finish is clamped", 1.7f, 100.0f, Status::LEVEL_COMPLETE, 100},
        {"first level won", 1.0f, 100.0f, Status::LEVEL_COMPLETE, 100},
        {"40 % lost: trunc(trunc(40) * 0.5)", 0.4f, 100.0f, Status::LEVEL_FAIL, 20},
        {"truncated, not rounded", 0.333f, 110.0f, Status::LEVEL_COMPLETE, 36},
        {"odd coins halved on a loss", 0.33f, 110.0f, Status::LEVEL_FAIL, 18},
        {"a negative share pays nothing", -0.5f, 100.0f, Status::LEVEL_COMPLETE, 0},
        {"no track measured pays nothing", std::numeric_limits<float>::quiet_NaN(), 100.0f, Status::LEVEL_COMPLETE, 0},
        {"a coin value beyond 32 bits saturates", 1.0f, 1e12f, Status::LEVEL_COMPLETE,
         std::numeric_limits<int32_t>::max()},
        {"an infinite coin value saturates", 0.5f, std::numeric_limits<float>::infinity(), Status::LEVEL_COMPLETE,
         std::numeric_limits<int32_t>::max()},
        {"a NaN coin value pays nothing", 1.0f, std::numeric_limits<float>::quiet_NaN(), Status::LEVEL_COMPLETE, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelCompleteScreen::CoinsFor(c.share, c.value, c.status, 0.5f), c.coins) << c.name;
    }
}

enum class Press { Collect, Double, Triple };

struct PayCase {
    const char* name;
    Press press;
    bool reachable;
    Outcome outcome;
    int64_t paid;
    bool left;
};

void PrintTo(const PayCase& c, std::ostream* out) { *out << c.name; }

class ResultsPayTest : public ResultsTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(ResultsPayTest, PaysOnceTwiceOrThreeTimesAsTheChoiceEnds) {
    const PayCase& c = GetParam();
    if (c.press == Press::Triple) {
        m_world.Store().SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, EARNINGS_TYPE, 3);
    }
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetMoneyEarnt(), 100);
    m_adverts->outcome = c.outcome;
    SetReachable(c.reachable);
    switch (c.press) {
        case Press::Collect: screen->OnCollectPressed(); break;
        case Press::Double: screen->OnDoublePressed(); break;
        case Press::Triple: screen->OnTriplePressed(); break;
    }
    m_world.Engine().Step(2);
    EXPECT_EQ(Bank(), c.paid);
    EXPECT_EQ(m_completes, c.left ? 1 : 0);
    EXPECT_EQ(OnStartScreen(), c.left);
    if (c.press == Press::Collect) {
        ASSERT_EQ(m_adverts->interstitialLocations.size(), 1u);
        EXPECT_EQ(m_adverts->interstitialLocations[0], "after_results");
    } else {
        EXPECT_TRUE(m_adverts->interstitialLocations.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ResultsPayTest,
    ::testing::Values(PayCase{"collect", Press::Collect, true, Outcome::Finished, 100, true},
                      PayCase{"collect_offline", Press::Collect, false, Outcome::Finished, 100, true},
                      PayCase{"double_finished", Press::Double, true, Outcome::Finished, 200, true},
                      PayCase{"double_skipped", Press::Double, true, Outcome::Skipped, 100, true},
                      PayCase{"double_failed", Press::Double, true, Outcome::Failed, 100, true},
                      PayCase{"double_unavailable", Press::Double, true, Outcome::Unavailable, 100, true},
                      PayCase{"double_offline", Press::Double, false, Outcome::Finished, 0, false},
                      PayCase{"triple_finished", Press::Triple, true, Outcome::Finished, 300, true},
                      PayCase{"triple_skipped", Press::Triple, true, Outcome::Skipped, 100, true},
                      PayCase{"triple_unavailable", Press::Triple, true, Outcome::Unavailable, 100, true},
                      PayCase{"triple_offline", Press::Triple, false, Outcome::Finished, 0, false}),
    [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, ADoubleWhoseAdvertFinishesAfterTheScreenClosedStillPaysItsBonus) {
    m_adverts->holdRewards = true;
    platform::Ref<LevelCompleteScreen> screen(OpenResults(Status::LEVEL_COMPLETE, 1.0f));
    screen->OnDoublePressed();
    m_world.Engine().Step(3);
    EXPECT_FALSE(screen);
    EXPECT_TRUE(OnStartScreen());
    EXPECT_EQ(Bank(), 100);
    ASSERT_EQ(m_adverts->heldRewards.size(), 1u);
    EXPECT_EQ(m_adverts->rewardLocations[0], "results_double");
    m_adverts->heldRewards[0]();
    EXPECT_EQ(Bank(), 200);
    EXPECT_EQ(m_completes, 1);
}

TEST_F(ResultsTest, AnOfflineDoubleLeavesTheScreenForALaterCollect) {
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_FAIL, 0.4f);
    ASSERT_EQ(screen->GetMoneyEarnt(), 20);
    SetReachable(false);
    screen->OnDoublePressed();
    EXPECT_EQ(Bank(), 0);
    SetReachable(true);
    screen->OnCollectPressed();
    m_world.Engine().Step(2);
    EXPECT_EQ(Bank(), 20);
    EXPECT_EQ(m_completes, 1);
    EXPECT_EQ(PreviousGameStats::GetStatusOfLastGame(), Status::LEVEL_FAIL);
}

// Second presses on one results screen: none pays again or ends the level
// a second time.
TEST_F(ResultsTest, CollectTwicePaysOnce) {
    m_adverts->holdInterstitials = true;
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    screen->OnCollectPressed();
    screen->OnCollectPressed();
    ASSERT_EQ(m_adverts->heldInterstitials.size(), 1u);
    m_adverts->heldInterstitials[0]();
    m_world.Engine().Step(2);
    EXPECT_EQ(Bank(), 100);
    EXPECT_EQ(m_completes, 1);
}

TEST_F(ResultsTest, DoubleWhileTheInterstitialAfterACollectIsPendingPaysNothingMore) {
    m_adverts->holdInterstitials = true;
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    screen->OnCollectPressed();
    m_world.Engine().StepSeconds(0.2f);
    screen->OnDoublePressed();
    screen->OnTriplePressed();
    EXPECT_TRUE(m_adverts->rewardLocations.empty());
    m_world.Engine().StepSeconds(0.5f);
    // The advert is slow: the cover opens and the player closes it.
    ASSERT_NE(PopupClearInterstitial::ThisPopup(), nullptr);
    PopupClearInterstitial::ThisPopup()->OnClosePressed();
    m_world.Engine().Step(2);
    // The advert's own late callback changes nothing.
    m_adverts->heldInterstitials[0]();
    m_world.Engine().Step(2);
    EXPECT_EQ(Bank(), 100);
    EXPECT_EQ(m_completes, 1);
    EXPECT_TRUE(OnStartScreen());
}

TEST_F(ResultsTest, CollectAfterADoublePaysNothingMore) {
    m_adverts->holdRewards = true;
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    screen->OnDoublePressed();
    screen->OnCollectPressed();
    m_adverts->heldRewards[0]();
    m_world.Engine().Step(2);
    EXPECT_EQ(Bank(), 200);
    EXPECT_EQ(m_completes, 1);
    EXPECT_TRUE(m_adverts->interstitialLocations.empty());
}

}  // namespace
