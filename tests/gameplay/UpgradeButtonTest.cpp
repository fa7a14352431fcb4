// The upgrade button: buying through a press with coins, the disabled and
// max looks, the hint arrow, and the free offer that opens after repeated
// unaffordable showings or right after a purchase.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/tamble/Tamble.h"
#include "game/upgrades/ProjectUpgradeManager.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/upgrades/UpgradeButton.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Reachability.h"
#include "tests/game/ScriptedAdverts.h"
#include "tests/gameplay/BankWorld.h"
#include "tests/support/UIWorld.h"

namespace {

using TBGameplay::SimpleBank;
using TBGameplay::UpgradeButton;
using TBGameplay::UpgradeManager;
using screenstest::ScriptedAdsManager;
using testsupport::UIWorld;
using CostType = UpgradeButton::CostType;
using UpgradeSettings = UpgradeManager::UpgradeSettings;
using VideoResult = ScriptedAdsManager::VideoResult;

// Serves both as the name the upgrade is registered under and as the sub key of its saved counts.
constexpr const char* POWER = "Upgrades.Power";
constexpr const char* UNAFFORD = BucketGameplaySubmodule::UPGRADE_UNAFFORD_COUNT;
constexpr const char* AFFORD = BucketGameplaySubmodule::UPGRADE_AFFORD_COUNT;
constexpr const char* PURCHASED = BucketGameplaySubmodule::UPGRADE_PURCHASED;

// Cost 100 + 10 per level, value 1 + 0.5 per level, no offers or hints.
UpgradeSettings Plain() {
    UpgradeSettings settings;
    // {0} stands for the number: cost 100 gives "100 coins", and value 1.5 gives "x1.5" in the
    // format below.
    settings.costFormat = "{0} coins";
    settings.benefitFormat = "x{0}";
    settings.upgradeName = "Engine power";
    // Copies of the settings share this object, so each call makes a new one. That lets WithOffer
    // and the tests change it without touching other settings.
    settings.cost = std::make_shared<UpgradeSettings::Cost>();
    settings.cost->initialValue = 100;
    settings.cost->increaseValue = 10.0f;
    settings.value = std::make_shared<UpgradeSettings::Value>();
    settings.value->initialValue = 1.0f;
    settings.value->increaseValue = 0.5f;
    return settings;
}

// The first argument is how many unaffordable showings in a row open the offer: 1 opens it at the
// first, 3 at the third. The second is how many games must be played before that.
UpgradeSettings WithOffer(int unaffordableShowings, int playsFirst = 0) {
    UpgradeSettings settings = Plain();
    settings.cost->videoRewardAdLocation = "upgrade_power";
    settings.cost->numberOfUpgradesUnaffordableBeforeFreeOffer = unaffordableShowings;
    settings.cost->gamesPlayedThisBootBeforeAdsOffered = playsFirst;
    return settings;
}

class UpgradeButtonTest : public ::testing::Test {
protected:
    void Use(const UpgradeSettings& settings) {
        // The upgrade is registered before Configure runs and starts at level 0, so its first
        // price is 100.
        UpgradeManager::Instance()->Register(POWER, settings, 0);
        UpgradeManager::Instance()->Configure(false);
    }

    // A button on the screen, shown for the first time at its first frame.
    UpgradeButton& Show(const std::string& type = POWER, bool firstFrame = true) {
        // Made on first use and shared by later buttons. Each button gets its own holder below, so
        // a showing can be removed as a whole.
        if (m_canvas == nullptr) m_canvas = &UIWorld::AddCanvas("Canvas");
        platform::GameObject& holder = platform::GameObject::Create("Upgrades", &m_canvas->GetGameObject());
        platform::GameObject& object = UIWorld::AddImage("UpgradeButton", holder, {0, 0, 400, 200}).GetGameObject();
        // Kept inactive while the type, labels and listener are set, so the button is complete
        // when it first becomes active.
        object.SetActive(false);
        auto& button = object.AddComponent<UpgradeButton>();
        button.m_type = type;
        button.m_button = &object.AddComponent<platform::Button>();
        // Connects the click to OnPressed, so that a tap through the UI takes the same path as the
        // tests that call OnPressed directly.
        button.m_button->onClick.AddPersistentListener<UpgradeButton>(button,
                                                                      [](UpgradeButton& b) { b.OnPressed(); });
        button.m_name = &Label("Name", object);
        button.m_cost = &Label("Cost", object);
        button.m_level = &Label("Level", object);
        button.m_value = &Label("Value", object);
        button.m_FTUEUpgradeArrow = &platform::GameObject::Create("Arrow", &object);
        object.SetActive(true);
        // Runs the button's first frame. Without this step the button has not read its price yet,
        // the state that one test needs.
        if (firstFrame) m_world.Engine().Step();
        return button;
    }

    static platform::Text& Label(const char* name, platform::GameObject& parent) {
        auto& text = platform::GameObject::Create(name, &parent).AddComponent<platform::Text>();
        // The labels lie under the button's object, so they must not catch the tap meant for it.
        text.SetRaycastTarget(false);
        return text;
    }

    // Each showing is a new button, as each visit of the start screen is.
    void ShowAndClose(int times) {
        // Destroys the holder, which takes the button and its labels with it.
        for (int i = 0; i < times; ++i) platform::Destroy(*Show().GetGameObject().GetParent());
        // Show steps the engine for each new button, but nothing steps it after the last Destroy,
        // so this call does.
        m_world.Engine().Step();
    }

    static bool Interactable(const UpgradeButton& button) { return button.m_button->IsInteractable(); }
    static bool ArrowShown(const UpgradeButton& button) { return button.m_FTUEUpgradeArrow->activeSelf(); }
    // Reads the live value, not what a restart would load, and gives 0 when the count was never
    // set.
    static int Saved(const char* key) { return Tamble::GetInt(key, 0, POWER); }
    static SimpleBank& Bank() { return *SimpleBank::Instance(); }

    toolkittest::BankWorld m_world;
    UIWorld m_ui;
    platform::Canvas* m_canvas = nullptr;
};

TEST_F(UpgradeButtonTest, APressWithEnoughCoinsBuysTheNextLevel) {
    Use(Plain());
    // Enough for the first two levels, 100 + 110 = 210, but not for the third at 120.
    Bank().AddMoney(250);
    UpgradeButton& button = Show();
    EXPECT_EQ(button.m_name->GetText(), "Engine power");
    EXPECT_EQ(button.m_cost->GetText(), "100 coins");
    EXPECT_EQ(button.m_level->GetText(), "Level 1");
    EXPECT_EQ(button.m_value->GetText(), "x1");
    EXPECT_TRUE(Interactable(button));
    // The arrow shows because the level is affordable and nothing has been bought yet.
    EXPECT_TRUE(ArrowShown(button));

    UIWorld::Tap(UIWorld::CentreOf(button));
    EXPECT_EQ(Bank().Money(), 150);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);
    EXPECT_EQ(button.m_cost->GetText(), "110 coins");
    // The label counts from one: stored level 1 is shown as "Level 2".
    EXPECT_EQ(button.m_level->GetText(), "Level 2");
    EXPECT_EQ(button.m_value->GetText(), "x1.5");
    EXPECT_TRUE(Tamble::GetBool(PURCHASED, false, POWER));
    EXPECT_EQ(Saved(AFFORD), 0);
    EXPECT_FALSE(ArrowShown(button));

    UIWorld::Tap(UIWorld::CentreOf(button));
    EXPECT_EQ(Bank().Money(), 40);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 2);
    // 40 coins are left and the next level costs 120.
    EXPECT_FALSE(Interactable(button));
}

// Input is handled before new components start, so a press can reach a
// button that has not read its price yet.
TEST_F(UpgradeButtonTest, APressBeforeTheButtonsFirstFrameStillPaysThePrice) {
    Use(Plain());
    Bank().AddMoney(150);
    UpgradeButton& button = Show(POWER, false);
    // Called directly, before any frame has run. The price must be looked up during the press, or
    // the level would cost nothing.
    button.OnPressed();
    EXPECT_EQ(Bank().Money(), 50);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);

    button.OnPressed();
    EXPECT_EQ(Bank().Money(), 50) << "the second level costs 110";
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);
}

TEST_F(UpgradeButtonTest, ATapBuysTheNextTrainsPowerOrFuel) {
    // Both upgrades use the same numbers but keep separate levels, so buying one must leave the
    // other at its starting value of 1.
    UpgradeManager::Instance()->Register(ProjectUpgrades::POWER, Plain(), 0);
    UpgradeManager::Instance()->Register(ProjectUpgrades::FUEL, Plain(), 0);
    UpgradeManager::Instance()->Configure(false);
    Bank().AddMoney(100);
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetPowerLevel(), 1.0f);

    UIWorld::Tap(UIWorld::CentreOf(Show(ProjectUpgrades::POWER)));
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetPowerLevel(), 1.5f);
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetFuelCapacity(), 1.0f);

    // The first purchase emptied the bank. Fuel is still at level 0, so its price is 100 again.
    Bank().AddMoney(100);
    // The next button takes the same place on the screen, so the old one has to go before the tap.
    platform::Destroy(*platform::FindObjectOfType<UpgradeButton>()->GetGameObject().GetParent());
    m_world.Engine().Step();
    UIWorld::Tap(UIWorld::CentreOf(Show(ProjectUpgrades::FUEL)));
    EXPECT_FLOAT_EQ(ProjectUpgradeManager::GetFuelCapacity(), 1.5f);
    EXPECT_EQ(Bank().Money(), 0);
}

TEST_F(UpgradeButtonTest, TheButtonFollowsTheBalanceAndAnUnaffordablePressTakesNothing) {
    Use(Plain());
    // One coin short of the first price.
    Bank().AddMoney(99);
    UpgradeButton& button = Show();
    EXPECT_FALSE(Interactable(button));
    EXPECT_FALSE(ArrowShown(button));

    // A direct call skips the button's interactable state, so OnPressed has to check the balance
    // itself.
    button.OnPressed();
    EXPECT_EQ(Bank().Money(), 99);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 0);

    // The balance reaches exactly 100, which is enough, and the button reacts without a frame
    // step.
    Bank().AddMoney(1);
    EXPECT_TRUE(Interactable(button));
    Bank().Purchase(1);
    EXPECT_FALSE(Interactable(button));
}

TEST_F(UpgradeButtonTest, AtAVisibleCapItShowsMaxAndAPressTakesNoCoins) {
    // One unaffordable showing would be enough for an offer, so the cap alone has to keep it
    // closed.
    UpgradeSettings settings = WithOffer(1);
    settings.levelCapSettings = std::make_shared<UpgradeSettings::LevelCapSettings>();
    settings.levelCapSettings->isCapped = true;
    // The first purchase, from level 0 to level 1, already reaches the cap.
    settings.levelCapSettings->maxLevel = 1;
    Use(settings);
    Bank().AddMoney(100);
    UpgradeButton& button = Show();

    button.OnPressed();
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);
    EXPECT_EQ(button.m_cost->GetText(), Tamble::GetLocalisedText(UpgradeButton::MAX_TEXT_KEY));
    EXPECT_FALSE(Interactable(button));
    EXPECT_FALSE(ArrowShown(button));
    // Not affordable after the purchase, yet the cap keeps the offer closed.
    EXPECT_EQ(button.GetCostType(), CostType::MONEY);

    // More than the 110 a next level would cost, so a lack of coins cannot be what stops the
    // press.
    Bank().AddMoney(1000);
    button.OnPressed();
    EXPECT_EQ(Bank().Money(), 1000);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);
    EXPECT_FALSE(Interactable(button));
}

TEST_F(UpgradeButtonTest, TheThirdUnaffordableShowingInARowOpensTheFreeOffer) {
    Use(WithOffer(3));
    ShowAndClose(2);
    // One short of the three showings needed.
    EXPECT_EQ(Saved(UNAFFORD), 2);

    // A showing with enough coins starts the count again.
    Bank().AddMoney(100);
    ShowAndClose(1);
    EXPECT_EQ(Saved(UNAFFORD), 0);
    // Takes the coins back so that the next showings are unaffordable again.
    Bank().Purchase(100);

    // These count as one and two after the reset; the showing below is the third and opens the
    // offer.
    ShowAndClose(2);
    UpgradeButton& third = Show();
    EXPECT_EQ(third.GetCostType(), CostType::VIDEO);
    EXPECT_TRUE(Interactable(third));

    // A press asks for the advert; none can show here, so the offer stays.
    third.OnPressed();
    EXPECT_EQ(third.GetCostType(), CostType::VIDEO);
    EXPECT_TRUE(Interactable(third));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 0);
    EXPECT_EQ(Bank().Money(), 0);
}

// A free level is bought only by a finished advert; it leaves the coin
// counts as they were, and a button gone before the advert ends still gets
// its level.
TEST_F(UpgradeButtonTest, OnlyAFinishedAdvertBuysTheFreeLevel) {
    ScriptedAdsManager& adverts = ScriptedAdsManager::Install();
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The bank is empty, so the first showing already opens the offer.
    Use(WithOffer(1));
    UpgradeButton& button = Show();
    ASSERT_EQ(button.GetCostType(), CostType::VIDEO);
    // Noted before the advert so that the check after the free level can show the count did not
    // move.
    const int affordShowings = Saved(AFFORD);

    // Skipped, failed, and none available at the button's location.
    struct Miss {
        VideoResult result;
        bool available;
    };
    // In the third case the scripted result is Finished, so availability alone decides that no
    // level is given.
    for (const Miss miss : {Miss{VideoResult::Skipped, true}, Miss{VideoResult::Failed, true},
                            Miss{VideoResult::Finished, false}}) {
        adverts.rewardResult = miss.result;
        if (!miss.available) adverts.rewardUnavailableAt.insert("upgrade_power");
        UIWorld::Tap(UIWorld::CentreOf(button));
        EXPECT_EQ(button.GetCostType(), CostType::VIDEO);
        EXPECT_TRUE(Interactable(button));
        EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 0);
    }
    // The unavailable request is logged as well, so three taps leave three entries.
    ASSERT_EQ(adverts.rewardLocations.size(), 3u);
    EXPECT_EQ(adverts.rewardLocations[0], "upgrade_power");

    adverts.rewardResult = VideoResult::Finished;
    // Without this the location would stay unavailable and the finished result could not count.
    adverts.rewardUnavailableAt.clear();
    UIWorld::Tap(UIWorld::CentreOf(button));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 1);
    EXPECT_EQ(Bank().Money(), 0);
    // The free level closes the offer. The price is back to coins, and with an empty bank the
    // button is disabled.
    EXPECT_EQ(button.GetCostType(), CostType::MONEY);
    EXPECT_FALSE(Interactable(button));
    EXPECT_EQ(Saved(UNAFFORD), 0);
    EXPECT_EQ(Saved(AFFORD), affordShowings);
    // This flag records a purchase with coins, so a free level leaves it false.
    EXPECT_FALSE(Tamble::GetBool(PURCHASED, false, POWER));

    // The next showing opens the offer again; its advert ends after the
    // button has gone.
    platform::Destroy(*button.GetGameObject().GetParent());
    m_world.Engine().Step();
    // Keeps the advert's callback in heldRewards instead of running it, so the test chooses when
    // the advert ends.
    adverts.holdRewards = true;
    UpgradeButton& next = Show();
    ASSERT_EQ(next.GetCostType(), CostType::VIDEO);
    next.OnPressed();
    platform::Destroy(*next.GetGameObject().GetParent());
    m_world.Engine().Step();
    ASSERT_EQ(adverts.heldRewards.size(), 1u);
    // Ends the advert after its button was destroyed. The callback must still raise the level from
    // 1 to 2 without relying on the button.
    adverts.heldRewards[0]();
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(POWER), 2);
    EXPECT_EQ(Bank().Money(), 0);
}

TEST_F(UpgradeButtonTest, NoOfferOpensBeforeTheConfiguredPlaysOfThisLaunch) {
    Use(WithOffer(1, 2));
    ShowAndClose(1);
    m_world.Stats().RecordANewPlay();
    ShowAndClose(1);
    // Showings after no play and after one play do not count, so nothing is stored towards the
    // offer.
    EXPECT_EQ(Saved(UNAFFORD), 0);

    m_world.Stats().RecordANewPlay();
    // With two plays recorded, this is the first showing that counts, and one is enough.
    EXPECT_EQ(Show().GetCostType(), CostType::VIDEO);
}

TEST_F(UpgradeButtonTest, AnIgnoredOfferIsDroppedAtTheNextGameUnlessItPersists) {
    for (bool persists : {false, true}) {
        SCOPED_TRACE(persists);
        UpgradeSettings settings = WithOffer(1);
        settings.cost->adPersistsWhenIgnored = persists;
        if (persists) {
            // The first pass has already registered the upgrade, so the second one changes its
            // settings instead of registering it again.
            UpgradeManager::Instance()->UpdateUpgrade(POWER, settings);
        } else {
            Use(settings);
        }
        // Each pass starts from zero, whatever the previous one left, so the single showing below
        // brings the count to 1.
        Tamble::SetInt(UNAFFORD, 0, POWER);
        UpgradeButton& button = Show();
        ASSERT_EQ(button.GetCostType(), CostType::VIDEO);
        GameplayEvents::SendGameStartedEvent();
        // Starting a game clears the count and with it the ignored offer; a persisting offer keeps
        // its 1.
        EXPECT_EQ(Saved(UNAFFORD), persists ? 1 : 0);
        platform::Destroy(button.GetGameObject());
        m_world.Engine().Step();
    }
}

TEST_F(UpgradeButtonTest, APurchaseThatLeavesTheNextLevelOutOfReachOpensTheOfferAtOnce) {
    UpgradeSettings settings = WithOffer(-1);
    settings.freeUpgradeAfterUpgrading = true;
    Use(settings);
    // Pays the first 100 and leaves 50, less than the 110 for the next level.
    Bank().AddMoney(150);
    UpgradeButton& button = Show();
    EXPECT_EQ(button.GetCostType(), CostType::MONEY);

    button.OnPressed();
    EXPECT_EQ(Bank().Money(), 50);
    EXPECT_EQ(button.GetCostType(), CostType::VIDEO);
    // An open offer needs no coins, so the button can be pressed with too small a balance.
    EXPECT_TRUE(Interactable(button));
}

TEST_F(UpgradeButtonTest, TheHintArrowComesBackAfterEnoughAffordableShowings) {
    UpgradeSettings settings = Plain();
    settings.cost->attemptsWhilstAvailableBeforeUpgradeHint = 2;
    Use(settings);
    // Enough to keep the next level affordable throughout: 900 is left after the purchase and the
    // next price is 110.
    Bank().AddMoney(1000);
    UpgradeButton& first = Show();
    EXPECT_TRUE(ArrowShown(first));
    first.OnPressed();
    EXPECT_FALSE(ArrowShown(first));
    platform::Destroy(first.GetGameObject());
    m_world.Engine().Step();

    // Bought before: the arrow waits for two affordable showings without a purchase.
    UpgradeButton& second = Show();
    // This is the first affordable showing since the purchase, one short of the two needed.
    EXPECT_FALSE(ArrowShown(second));
    platform::Destroy(second.GetGameObject());
    m_world.Engine().Step();
    // The second such showing brings the arrow back.
    EXPECT_TRUE(ArrowShown(Show()));
}

}  // namespace
