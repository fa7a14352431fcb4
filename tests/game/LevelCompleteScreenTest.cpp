/*
 * Drives the level complete screen from its opening to the return to the start screen and checks
 * what reaches the bank, how often the level is completed and which adverts are asked for. The
 * fixture installs settings and a scripted advert manager, pushes the start screen and counts
 * GameComplete events; OpenResults then swaps in the results screen and configures it. Each test
 * presses buttons on that screen and steps the engine so that payment, adverts and screen changes
 * can settle. Held adverts let a test decide when a callback arrives, including after the screen
 * has gone. The coin formula is tested apart from the screen, as a plain calculation.
 */
#include "game/results/LevelCompleteScreen.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/facade/AdsAccess.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpInfo.h"
#include "gameplay/bank/SimpleBank.h"
#include "game/results/PopupClearInterstitial.h"
#include "game/results/PreviousGameStats.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/StartScreen.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/prizes/PrizeManager.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "tests/game/ScreensWorld.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/gameplay/ToolkitSettings.h"

namespace {

using screenstest::ScriptedAdsManager;
using VideoResult = ScriptedAdsManager::VideoResult;
using Status = LevelCompleteStatus;
using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;
using ButtonSettings = GameSettingsDocument::VideoRewardButtonSettings;

// Links the button settings to the saved ignore count: the fixture puts it in earningsType and the
// triple tests store their count under the same key.
constexpr const char* EARNINGS_TYPE = "game_over";

int64_t Bank() { return TBGameplay::SimpleBank::Instance()->Money(); }

// Shared setup for the results screen tests. Settings and adverts are in place before the first
// screen is pushed, and reachability starts as online, so a test that needs to be offline must say
// so itself.
class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto document = std::make_shared<GameSettingsDocument>();
        auto buttons = std::make_shared<ButtonSettings>();
        buttons->adLocationDouble = "results_double";
        buttons->adLocationTriple = "results_triple";
        buttons->earningsType = EARNINGS_TYPE;
        // The triple tests store an ignore count of 3 to meet this target; change one and the
        // other must follow.
        buttons->ignoreDoubleTargetShowTriple = 3;
        m_buttonSettings = buttons;
        document->gameOverVideoRewardButton = buttons;
        toolkittest::UseSettings(document);

        // The results ask for their adverts through the facade.
        m_adverts = &ScriptedAdsManager::Install();
        SetReachable(true);
        // The subscription is kept in a member so that it lasts as long as the fixture; the count
        // tells a level ended once from one ended twice.
        m_onComplete = GameplayEvents::GameComplete.Subscribe([this](Status) { ++m_completes; });
        // Gives the results a start screen to replace, before any test opens them.
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
        m_world.Engine().Step();
    }

    static void SetReachable(bool reachable) {
        platform::Reachability::SetInternetReachability(reachable
                                                            ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : platform::NetworkReachability::NotReachable);
    }

    // Opens the results in place of the current screen and configures them before the step, so the
    // first frame already has the status and share. Returns null after recording a failure if the
    // screen is of another type; callers that go on to use it must check.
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

    // Looks for the pop-up in the world rather than asking the screen, so it also finds a notice
    // that outlives the results.
    static bool NoticeShown() { return platform::FindObjectOfType<TBCore::UI::PopUpInfo>() != nullptr; }

    screenstest::ScreensWorld m_world;
    ScriptedAdsManager* m_adverts = nullptr;
    std::shared_ptr<ButtonSettings> m_buttonSettings;
    int m_completes = 0;
    TBCore::Events::Subscription m_onComplete;
};

// Covers the coin formula with its order of steps: clamp the share, multiply by the level's value,
// truncate, and on a loss multiply by the loss factor and truncate again.
TEST(LevelCompleteCoinsTest, PaysTheTravelledShareInSinglePrecisionTruncatedAndReducedOnALoss) {
    struct Case {
        const char* name;
        float share;
        float value;
        Status status;
        int64_t coins;
    };
    // The values show where the order matters. A share of 0.333 of 110 is 36.63 and pays 36. A
    // lost 0.33 of 110 is 36.3, truncated to 36 and halved to 18. A share of 1.7 counts as 1 and
    // pays the full 100. Results too large for 32 bits stop at the largest int32_t, while NaN in
    // either input pays 0.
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
        // The last argument is the loss factor, which only the LEVEL_FAIL rows feel. The case name
        // is printed on failure because the loop gives no other clue to the row.
        EXPECT_EQ(LevelCompleteScreen::CoinsFor(c.share, c.value, c.status, 0.5f), c.coins) << c.name;
    }
}

enum class Press { Collect, Double, Triple };

// How the rewarded video of a double or triple ends; Unavailable: none can
// show at the button's location.
enum class Advert { Finished, Skipped, Failed, FailedNoInternet, Unavailable };

// One press with the conditions around it and the outcome expected. The bank starts empty and a
// won level is worth 100, so paid reads directly as one, two or three times the coins.
struct PayCase {
    const char* name;
    Press press;
    bool reachable;
    Advert advert;
    int64_t paid;
    // Whether the results gave way to the start screen; the same flag also decides if one
    // GameComplete event is expected or none.
    bool left;
    // The facade's info pop-up: offline, a failed video or none to show.
    bool notice;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const PayCase& c, std::ostream* out) { *out << c.name; }

class ResultsPayTest : public ResultsTest, public ::testing::WithParamInterface<PayCase> {
protected:
    // Sets how the next rewarded video ends. Unavailable blocks both button locations, so the same
    // value serves the double and the triple cases.
    void Script(Advert advert) {
        switch (advert) {
            case Advert::Finished: m_adverts->rewardResult = VideoResult::Finished; break;
            case Advert::Skipped: m_adverts->rewardResult = VideoResult::Skipped; break;
            case Advert::Failed: m_adverts->rewardResult = VideoResult::Failed; break;
            case Advert::FailedNoInternet: m_adverts->rewardResult = VideoResult::FailedNoInternet; break;
            case Advert::Unavailable: m_adverts->rewardUnavailableAt = {"results_double", "results_triple"}; break;
        }
    }
};

// Runs one press through to the end and compares money, completion, screen, notice and advert
// requests. A video that is skipped, fails or is unavailable still pays the base 100 and leaves;
// only being offline keeps the player on the screen with nothing paid.
TEST_P(ResultsPayTest, PaysOnceTwiceOrThreeTimesAsTheChoiceEnds) {
    const PayCase& c = GetParam();
    if (c.press == Press::Triple) {
        // Stored before the screen opens, so that the screen finds the count already at the
        // triple's target.
        m_world.Store().SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, EARNINGS_TYPE, 3);
    }
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetMoneyEarnt(), 100);
    Script(c.advert);
    // Reachability changes only after the screen is open, so the offline cases test the press and
    // not the opening.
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
    EXPECT_EQ(NoticeShown(), c.notice);
    using Locations = std::vector<std::string>;
    // A collect asks for an interstitial and no video; a double or triple does the opposite.
    // Offline, the video request is stopped before it reaches the advert manager, so the list of
    // locations stays empty.
    if (c.press == Press::Collect) {
        EXPECT_EQ(m_adverts->interstitialLocations, Locations{"after_results"});
        EXPECT_TRUE(m_adverts->rewardLocations.empty());
    } else {
        EXPECT_TRUE(m_adverts->interstitialLocations.empty());
        const char* location = c.press == Press::Double ? "results_double" : "results_triple";
        EXPECT_EQ(m_adverts->rewardLocations, c.reachable ? Locations{location} : Locations{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ResultsPayTest,
    ::testing::Values(PayCase{"collect", Press::Collect, true, Advert::Finished, 100, true, false},
                      PayCase{"collect_offline", Press::Collect, false, Advert::Finished, 100, true, false},
                      PayCase{"double_finished", Press::Double, true, Advert::Finished, 200, true, false},
                      PayCase{"double_skipped", Press::Double, true, Advert::Skipped, 100, true, false},
                      PayCase{"double_failed", Press::Double, true, Advert::Failed, 100, true, true},
                      PayCase{"double_failed_no_internet", Press::Double, true, Advert::FailedNoInternet, 100, true,
                              true},
                      PayCase{"double_unavailable", Press::Double, true, Advert::Unavailable, 100, true, true},
                      PayCase{"double_offline", Press::Double, false, Advert::Finished, 0, false, true},
                      PayCase{"triple_finished", Press::Triple, true, Advert::Finished, 300, true, false},
                      PayCase{"triple_skipped", Press::Triple, true, Advert::Skipped, 100, true, false},
                      PayCase{"triple_failed", Press::Triple, true, Advert::Failed, 100, true, true},
                      PayCase{"triple_unavailable", Press::Triple, true, Advert::Unavailable, 100, true, true},
                      PayCase{"triple_offline", Press::Triple, false, Advert::Finished, 0, false, true}),
    [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

// A video that ends after the screen has closed. Here paid is the final bank, base coins included:
// 200 for a finished double, 300 for a finished triple, 100 for a skipped one.
struct LateCase {
    const char* name;
    Press press;
    VideoResult result;
    int64_t paid;
};

void PrintTo(const LateCase& c, std::ostream* out) { *out << c.name; }

class ResultsLateVideoTest : public ResultsTest, public ::testing::WithParamInterface<LateCase> {};

// The base coins are paid at the press and the screen leaves at once; the
// video plays over the start screen and its bonus comes when it ends.
TEST_P(ResultsLateVideoTest, AVideoEndingAfterTheScreenClosedStillSettlesItsBonus) {
    const LateCase& c = GetParam();
    if (c.press == Press::Triple) {
        m_world.Store().SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, EARNINGS_TYPE, 3);
    }
    m_adverts->holdRewards = true;
    m_adverts->rewardResult = c.result;
    // A Ref tests false once its object is destroyed, so the check below can prove the screen is
    // gone without touching a dangling pointer.
    platform::Ref<LevelCompleteScreen> screen(OpenResults(Status::LEVEL_COMPLETE, 1.0f));
    if (c.press == Press::Double) {
        screen->OnDoublePressed();
    } else {
        screen->OnTriplePressed();
    }
    m_world.Engine().Step(3);
    EXPECT_FALSE(screen);
    EXPECT_TRUE(OnStartScreen());
    // Only the base coins are in the bank while the video still plays.
    EXPECT_EQ(Bank(), 100);
    EXPECT_TRUE(TBCore::Brolvane::Ads()->IsAdShowing());
    ASSERT_EQ(m_adverts->heldRewards.size(), 1u);

    // Ends the video with no results screen alive, so settling the bonus cannot depend on that
    // screen.
    m_adverts->heldRewards[0]();
    m_world.Engine().Step();
    EXPECT_FALSE(TBCore::Brolvane::Ads()->IsAdShowing());
    EXPECT_EQ(Bank(), c.paid);
    // Still one: the level was completed when the screen left, and the bonus must not complete it
    // again.
    EXPECT_EQ(m_completes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultsLateVideoTest,
    ::testing::Values(LateCase{"double_finished", Press::Double, VideoResult::Finished, 200},
                      LateCase{"triple_finished", Press::Triple, VideoResult::Finished, 300},
                      LateCase{"double_skipped", Press::Double, VideoResult::Skipped, 100}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

// A refused double must not use up the screen's one choice. The loss is worth trunc(40 * 0.5) = 20
// coins; the offline press leaves the bank at 0, and the later collect pays the 20 once.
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
    // One held advert after two presses shows that the second press did not even ask for another.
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
    // Presses the other buttons after 0.2 seconds, while the collect is still waiting for its
    // advert. The further 0.5 seconds then pass the point at which the cover opens.
    m_world.Engine().StepSeconds(0.2f);
    screen->OnDoublePressed();
    screen->OnTriplePressed();
    // Neither late press may start a rewarded video, which would otherwise pay a bonus on top of a
    // collect.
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

// The reverse order: the double has claimed the choice, so the collect adds no coins and asks for
// no interstitial. The total is 100 at the press plus 100 when the held video finishes.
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

// Level 3 won with keys every three levels: the key row shows the key held,
// the award plays once and the key is given once, before the collect goes on.
// Keys every three levels, level 3 just played, one key held.
void UseKeyLevelThree() {
    // Extends the document already in use instead of installing a new one, which keeps the
    // fixture's video button settings. Both callers run this before opening the results.
    auto document = Tamble::GetGameSettings();
    document->gameplaySettings = std::make_shared<GameSettingsDocument::GameplaySettings>();
    auto box = std::make_shared<GameSettingsDocument::PrizeBoxSettings>();
    box->enabled = true;
    box->giveKeyEveryX = 3;
    document->gameplaySettings->prizeBoxSettings = box;
    platform::PlayerPrefs::SetInt("LevelNum", 3);
    // Starting from one key makes a missing award read as 1, a correct one as 2 and a double one
    // as 3.
    Tamble::SetInt(BucketGameplaySubmodule::PRIZE_BOX_KEYS, 1);
}

// Presses made while the key award plays are absorbed: the first collect decides the outcome, and
// the second collect and the double change neither the keys, the coins nor the adverts.
TEST_F(ResultsTest, AKeyLevelAwardsOneKeyWhateverIsPressedDuringTheAward) {
    UseKeyLevelThree();

    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->m_keyRewardHolder->activeSelf());
    ASSERT_EQ(screen->m_keyCells.size(), 3u);
    EXPECT_TRUE(screen->m_keyRewardAnim->GetGameObject().activeSelf());

    screen->OnCollectPressed();
    screen->OnCollectPressed();
    screen->OnDoublePressed();
    // Half a second in, the award is still playing, so the count must not have moved yet.
    m_world.Engine().StepSeconds(0.5f);
    EXPECT_EQ(TBGameplay::PrizeManager::GetKeyCount(), 1) << "given when the award has played";
    m_world.Engine().StepSeconds(3.0f);
    EXPECT_EQ(TBGameplay::PrizeManager::GetKeyCount(), 2);
    EXPECT_TRUE(m_adverts->rewardLocations.empty());
    // The share is the full 1.0, so 120 is the whole value of level 3, against 100 for the first
    // level in the other tests.
    EXPECT_EQ(Bank(), 120) << "the third level's coins, once";
    EXPECT_EQ(m_completes, 1);

    // A level off the rhythm shows no award.
    platform::PlayerPrefs::SetInt("LevelNum", 4);
    // Level 4 is not a multiple of 3, so the same settings must now leave the award hidden.
    screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_keyRewardAnim->GetGameObject().activeSelf());
}

// A collect while a double's key award still plays leaves the screen at
// once: the key is given then, and not again when the award would have ended.
TEST_F(ResultsTest, ACollectDuringADoublesKeyAwardStillGivesTheKeyOnce) {
    UseKeyLevelThree();
    LevelCompleteScreen* screen = OpenResults(Status::LEVEL_COMPLETE, 1.0f);
    ASSERT_NE(screen, nullptr);

    // Starts the award but not yet the video; the single step that follows leaves the award
    // unfinished when the collect comes.
    screen->OnDoublePressed();
    m_world.Engine().Step();
    screen->OnCollectPressed();
    // Checked without a step: the key has to be given within the collect itself, because the
    // screen and its award are about to go.
    EXPECT_EQ(TBGameplay::PrizeManager::GetKeyCount(), 2);
    // Runs past the time the award would have needed, so a second key from a leftover timer would
    // show as 3. The bank likewise stays at 120, with no bonus from the abandoned double.
    m_world.Engine().StepSeconds(3.0f);
    EXPECT_EQ(TBGameplay::PrizeManager::GetKeyCount(), 2);
    EXPECT_EQ(Bank(), 120) << "the collect pays the level's coins once";
    EXPECT_EQ(m_completes, 1);
}

}  // namespace
