// Offline earnings: the time away measured from the saved stamp when the
// registry is configured and on every return, the minimum and maximum, the
// rounded rate per whole minute, and the pop-up's collect, double and
// triple choices paid into the bank.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "content/game/OfflineEarningsTemplates.h"
#include "core/tamble/Tamble.h"
#include "core/utils/time/TimeUtils.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "game/upgrades/UpgradeManagerData.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/offline/OfflineEarningsPopUp.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Reachability.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/gameplay/BankWorld.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::OfflineEarningsPopUp;
using TBGameplay::SimpleBank;
using TBGameplay::UpgradeManager;
using screenstest::ScriptedAdsManager;
using testsupport::UIWorld;
using ButtonSettings = UpgradeManager::VideoRewardButtonSettings;
using UpgradeSettings = UpgradeManager::UpgradeSettings;

// Drives the upgrade manager's offline check end to end. A test registers the upgrade through the
// fixture, writes a stamp lying some seconds before Now(), and lets a check, a pause and return,
// or the game scene's start offer the earnings. The pop-up is then looked up among the live
// objects, tapped on its real buttons and judged by the bank balance. The stamp, the bank and the
// manager are shared by key or by singleton, so the order matters: settings and stamp have to be
// in place before the check, and one case's pop-up has to be gone before the next looks for its
// own.
constexpr const char* OFFLINE = "Upgrades.OfflineEarnings";
constexpr const char* STAMP = BucketGameplaySubmodule::WHILE_AWAY_TIME_STAMP;

// A rate of `rate` coins per minute at every level, paid from one minute to
// two hours away.
UpgradeSettings OfflineSettings(float rate) {
    UpgradeSettings settings;
    settings.upgradeName = "Offline";
    settings.cost = std::make_shared<UpgradeSettings::Cost>();
    settings.cost->initialValue = 100;
    settings.value = std::make_shared<UpgradeSettings::Value>();
    settings.value->initialValue = rate;
    // Both limits are in milliseconds, while the stamp is in seconds: 60'000 is 60 seconds and
    // 7'200'000 is 7,200 seconds, or 120 paid minutes at most.
    settings.minTimeAway = 60'000;
    settings.maxTimeAway = 7'200'000;
    return settings;
}

std::shared_ptr<ButtonSettings> Buttons() {
    auto buttons = std::make_shared<ButtonSettings>();
    buttons->adLocationDouble = "offline_double";
    buttons->adLocationTriple = "offline_triple";
    buttons->earningsType = "offline";
    // The same word is the sub-key under which the choice test saves the ignore count, so the two
    // have to stay equal for the triple button to be offered.
    buttons->ignoreDoubleTargetShowTriple = 100;
    // The choice test writes exactly this count to bring up the triple button; the double cases
    // leave the count unset.
    buttons->collectButtonDelayTime = 1;
    buttons->doubleTripleButtonDelayTime = 0;
    return buttons;
}

// Whole seconds since the epoch, narrowed to int because the stamp is saved as an int. Comparing
// the stamp with it for equality relies on the clock not passing a second between the two
// readings.
int Now() { return static_cast<int>(TBCore::Utils::TimeUtils::GetEpochTimeSeconds()); }

class OfflineEarningsTest : public ::testing::Test {
protected:
    // The world member is built before this body runs, so the templates are registered into a
    // living world and are there before a pop-up is asked for.
    OfflineEarningsTest() { Content::OfflineEarningsTemplates::Register(); }

    // A null buttons pointer gives the pop-up with the plain continue button; with settings the
    // collect, double and triple buttons take its place.
    void Register(float rate, std::shared_ptr<ButtonSettings> buttons) {
        UpgradeManager::Instance()->RegisterOfflineEarnings(OFFLINE, OfflineSettings(rate), std::move(buttons), 0);
        UpgradeManager::Instance()->Configure(false);
    }

    static OfflineEarningsPopUp* Shown() { return platform::FindObjectOfType<OfflineEarningsPopUp>(); }

    // Looks the button up by its path below the pop-up and taps the middle of it, so the press
    // takes the same way as a player's. A failed ASSERT leaves just this helper, not the test that
    // called it. The path must name an object that carries a Button.
    static void Tap(OfflineEarningsPopUp& popUp, const char* path) {
        platform::Transform* found = popUp.GetTransform().Find(path);
        ASSERT_NE(found, nullptr) << path;
        UIWorld::Tap(UIWorld::CentreOf(*found->GetGameObject().GetComponent<platform::Button>()));
    }

    // Removes the pop-up without collecting. The frame afterwards lets the removal finish, so that
    // Shown() does not find the old one in the next case.
    void CloseShown() {
        if (OfflineEarningsPopUp* popUp = Shown()) platform::Destroy(popUp->GetGameObject());
        m_world.Engine().Step();
    }

    toolkittest::BankWorld m_world;
};

TEST_F(OfflineEarningsTest, PaysTheRoundedRatePerWholeMinuteBetweenTheMinimumAndTheMaximum) {
    // One time away and what it should offer: the amount in coins, and the same amount as the
    // label prints it, with currency sign and thousands separator.
    struct AwayCase {
        const char* name;
        float rate;
        int secondsAway;
        int expected;  // -1: no pop-up
        const char* shown;
    };
    // The rate is rounded first, halves to even, and then multiplied by whole minutes. 150 s at
    // 13.5 is 2 minutes times 14, or 28, where rounding last would give 27. Three hours are cut to
    // 120 minutes times 12, or 1,440, where the unrounded rate would give 1,500.
    const AwayCase cases[] = {
        {"first launch measures nothing", 12.5f, 0, -1, ""},
        {"59 s is below the minute", 12.5f, 59, -1, ""},
        {"exactly the minimum is not enough", 12.5f, 60, -1, ""},
        {"61 s pays one minute, 12.5 rounding to 12", 12.5f, 61, 12, "$12"},
        {"13.5 rounds to 14", 13.5f, 150, 28, "$28"},
        {"three hours pay the two-hour maximum", 12.5f, 3 * 3600, 1440, "$1,440"},
        {"a clock set back measures nothing", 12.5f, -600, -1, ""},
    };
    Register(12.5f, nullptr);
    for (const AwayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Swaps the rate of the upgrade registered above, so the cases need no new registration.
        UpgradeManager::Instance()->UpdateUpgrade(OFFLINE, OfflineSettings(c.rate));
        // A negative time away puts the stamp into the future: -600 saves a moment ten minutes
        // ahead.
        Tamble::SetInt(STAMP, Now() - c.secondsAway);
        UpgradeManager::Instance()->CheckOfflineEarnings();
        OfflineEarningsPopUp* popUp = Shown();
        if (c.expected < 0) {
            EXPECT_EQ(popUp, nullptr);
            continue;
        }
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->GetAmount(), c.expected);
        EXPECT_EQ(popUp->m_amountUI->GetText(), c.shown);
        CloseShown();
    }
    // Three cases offered coins, but their pop-ups were destroyed uncollected, so showing an
    // amount must not pay it.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 0);
}

TEST_F(OfflineEarningsTest, ReturningFromThePauseOffersTheTimeAwayOnce) {
    Register(10.0f, nullptr);
    platform::Engine::Pause(true);
    EXPECT_EQ(Tamble::GetInt(STAMP), Now());

    // 300,000 ms are five whole minutes, which at 10 coins a minute make the 50 expected below.
    platform::Clock::AdvanceFake(5 * 60 * 1000);
    platform::Engine::Pause(false);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetAmount(), 50);
    EXPECT_TRUE(OfflineEarningsPopUp::IsShowing());

    // A second return while it still shows opens no other.
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    m_world.Engine().Step();
    int shown = 0;
    // Goes through every pop-up found, because Shown() would return one even if two were open. The
    // comparison adds 1 for each pointer that is not null.
    for (auto* popUp : platform::FindObjectsOfType<OfflineEarningsPopUp>()) shown += popUp != nullptr;
    EXPECT_EQ(shown, 1);
}

TEST_F(OfflineEarningsTest, TheContinueButtonCollectsOnceAndMovesTheStamp) {
    Register(10.0f, nullptr);
    // Ten minutes at 10 coins a minute offer 100.
    Tamble::SetInt(STAMP, Now() - 600);
    UpgradeManager::Instance()->CheckOfflineEarnings();
    OfflineEarningsPopUp* popUp = Shown();
    ASSERT_NE(popUp, nullptr);

    Tap(*popUp, "Panel/ContinueButton");
    EXPECT_EQ(SimpleBank::Instance()->Money(), 100);
    EXPECT_EQ(Tamble::GetInt(STAMP), Now());
    // IsShowing() turns false at the press, although the object lives on until its outro has
    // ended.
    EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    // Pressed again while the outro plays: nothing more is paid.
    popUp->OnContinueButtonPressed();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 100);

    // Two seconds outlast the outro. The pointer kept above may no longer be used after this,
    // hence the new lookup.
    m_world.Engine().StepSeconds(2.0f);
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(OfflineEarningsTest, APopUpGoneWithoutCollectingPaysNothingAndTheNextPauseMovesTheStamp) {
    Register(10.0f, nullptr);
    Tamble::SetInt(STAMP, Now() - 600);
    UpgradeManager::Instance()->CheckOfflineEarnings();
    ASSERT_NE(Shown(), nullptr);
    Shown()->HandleBackPressed();
    m_world.Engine().StepSeconds(2.0f);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    EXPECT_EQ(SimpleBank::Instance()->Money(), 0);

    // The pause saves a fresh stamp over the one from ten minutes ago, so the return right after
    // it measures no time and the declined coins are not offered again.
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    EXPECT_EQ(Shown(), nullptr);
}

// A game started after ten minutes away: the game scene's registration
// offers them at once, with the reward buttons of the settings.
TEST_F(OfflineEarningsTest, TheGameSceneOffersTheTimeAwayWhenItComesUp) {
    using GameSettings = TBGameSettings::GameSettings::GameSettings;
    auto document = std::make_shared<GameSettings>();
    document->upgrades = std::make_shared<GameSettings::Upgrades>();
    document->upgrades->offlineUpgradeSettings = std::make_shared<UpgradeSettings>(OfflineSettings(10.0f));
    // The other two upgrades get a rate of 1, so mixing up the settings would show as 10 coins
    // instead of 100.
    document->upgrades->powerSettings = std::make_shared<UpgradeSettings>(OfflineSettings(1.0f));
    document->upgrades->fuelSettings = std::make_shared<UpgradeSettings>(OfflineSettings(1.0f));
    document->offlineEarningsVideoRewardButton = Buttons();
    toolkittest::UseSettings(document);
    // Has to come before the component is added, since adding it already makes the offer; no frame
    // is stepped in between.
    Tamble::SetInt(STAMP, Now() - 600);

    platform::GameObject::Create("Game").AddComponent<UpgradeManagerData>();
    OfflineEarningsPopUp* popUp = Shown();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetAmount(), 100);
    EXPECT_TRUE(popUp->m_earningsButtons->GetGameObject().activeSelf());
    EXPECT_EQ(popUp->m_earningsButtons->GetAmount(), 100);
    EXPECT_FALSE(popUp->GetTransform().Find("Panel/ContinueButton")->GetGameObject().activeSelf());
}

struct ChoiceCase {
    const char* name;
    const char* button;
    // Has no effect on the collect case, which holds no reward to finish.
    bool advertFinishes;
    int64_t expected;
    bool tripleOffered = false;
    // Found by googletest through the argument's type, so a failing case is reported by its name
    // instead of its raw bytes.
    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }
};

class OfflineEarningsChoice : public OfflineEarningsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(OfflineEarningsChoice, TheRewardButtonsPayTheAmountTimesTheirMultiplier) {
    const ChoiceCase& c = GetParam();
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Rewarded adverts wait until the test finishes them.
    ScriptedAdsManager& adverts = ScriptedAdsManager::Install();
    adverts.holdRewards = true;
    // Written before the check, so that the pop-up already finds the target count of 100 when it
    // chooses its buttons.
    if (c.tripleOffered) Tamble::SetInt(BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 100, "offline");
    Register(10.0f, Buttons());
    Tamble::SetInt(STAMP, Now() - 600);
    UpgradeManager::Instance()->CheckOfflineEarnings();
    OfflineEarningsPopUp* popUp = Shown();
    ASSERT_NE(popUp, nullptr);
    EXPECT_FALSE(popUp->GetTransform().Find("Panel/ContinueButton")->GetGameObject().activeSelf());
    // Lets the collect button's delay pass, so that the tap below meets a button that responds.
    m_world.Engine().StepSeconds(1.5f);

    Tap(*popUp, c.button);
    // The base amount is paid at the tap whichever button was chosen, so a skipped advert costs
    // the player just the bonus.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 100);
    m_world.Engine().StepSeconds(2.0f);
    EXPECT_EQ(Shown(), nullptr);

    // The advert ends after the pop-up has gone; its bonus is still paid.
    if (c.advertFinishes && !adverts.heldRewards.empty()) adverts.heldRewards[0]();
    // The finished advert adds the rest: 100 more after a double makes 200, and 200 more after a
    // triple makes 300. A skipped one leaves 100.
    EXPECT_EQ(SimpleBank::Instance()->Money(), c.expected);
}

const ChoiceCase kChoices[] = {
    {"Collect", "Panel/EarningsButtons/CollectButton", true, 100},
    {"DoubleFinished", "Panel/EarningsButtons/DoubleButton", true, 200},
    {"DoubleSkipped", "Panel/EarningsButtons/DoubleButton", false, 100},
    {"TripleFinished", "Panel/EarningsButtons/TripleButton", true, 300, true},
    {"TripleSkipped", "Panel/EarningsButtons/TripleButton", false, 100, true},
};

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Choices, OfflineEarningsChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

}  // namespace
