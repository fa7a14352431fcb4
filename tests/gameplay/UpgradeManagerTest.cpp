// The upgrade registry: registration from the settings, saved levels,
// buying, the caps as the game reads them, and names that were never
// registered.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "tests/gameplay/ToolkitWorld.h"

namespace {

using TBCore::Events::Subscription;
using TBGameplay::DuplicateUpgradeError;
using TBGameplay::UnknownUpgradeError;
using TBGameplay::UpgradeManager;
using UpgradeSettings = UpgradeManager::UpgradeSettings;

constexpr const char* POWER = "Upgrades.Power";
constexpr const char* FUEL = "Upgrades.Fuel";
// Levels are saved under this one key, with the upgrade's name as the second part that tells them
// apart.
constexpr const char* LEVEL_KEY = BucketGameplaySubmodule::UPGRADE_MANAGER_UPGRADE;

// Linear cost 100 + 10 per level, linear value 1 + 0.5 per level.
UpgradeSettings PowerSettings() {
    // Each call allocates its own cost and value objects. They are held by shared pointer, so a
    // test may change the settings it got here without touching a definition registered from
    // another call. No level cap is set.
    UpgradeSettings settings;
    settings.costFormat = "{0} coins";
    settings.benefitFormat = "x{0}";
    settings.upgradeName = "Engine power";
    settings.cost = std::make_shared<UpgradeSettings::Cost>();
    settings.cost->initialValue = 100;
    settings.cost->increaseValue = 10.0f;
    settings.cost->videoRewardAdLocation = "upgrade_power";
    settings.cost->numberOfUpgradesUnaffordableBeforeFreeOffer = 3;
    settings.cost->gamesPlayedThisBootBeforeAdsOffered = 2;
    settings.cost->adPersistsWhenIgnored = true;
    settings.cost->attemptsWhilstAvailableBeforeUpgradeHint = 4;
    settings.value = std::make_shared<UpgradeSettings::Value>();
    settings.value->initialValue = 1.0f;
    settings.value->increaseValue = 0.5f;
    settings.freeUpgradeAfterUpgrading = true;
    settings.order = 2;
    return settings;
}

// A true internal flag gives a cap that freezes the value; false gives the visible cap that
// IsAtLevelCap reports.
UpgradeSettings Capped(bool internal, int maxLevel) {
    UpgradeSettings settings = PowerSettings();
    settings.levelCapSettings = std::make_shared<UpgradeSettings::LevelCapSettings>();
    settings.levelCapSettings->isCapped = true;
    settings.levelCapSettings->cappedInternal = internal;
    settings.levelCapSettings->maxLevel = maxLevel;
    return settings;
}

// Nearly all tests register POWER afresh although a second registration of a name throws, so they
// depend on the registry being empty whenever a new fixture, and with it a new m_world, is built.
class UpgradeManagerTest : public ::testing::Test {
protected:
    // Looks the instance up on every call, so no test holds a pointer to a manager from an earlier
    // world.
    UpgradeManager& Manager() { return *UpgradeManager::Instance(); }

    // Goes through Upgrade one level at a time, so each step also saves, reports and raises the
    // event as a real purchase does. Nothing here checks a cap or a price first.
    void BuyLevels(const std::string& name, int levels) {
        for (int i = 0; i < levels; ++i) Manager().Upgrade(name, false);
    }

    toolkittest::ToolkitWorld m_world;
};

TEST_F(UpgradeManagerTest, ARegisteredUpgradeAnswersFromItsSettings) {
    Manager().Register(POWER, PowerSettings(), 0);
    EXPECT_EQ(Manager().GetLevel(POWER), 0);
    // Level -1 stands for the current level, here 0. Taken literally, the linear curve would give
    // 100 - 10 = 90 for the cost and 0.5 for the value.
    EXPECT_EQ(Manager().GetCost(POWER, -1), 100);
    EXPECT_EQ(Manager().GetCost(POWER, 3), 130);
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER, -1), 1.0f);
    // 1 + 0.5 x 4 = 3. Asking for an explicit level leaves the stored level alone.
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER, 4), 3.0f);
    EXPECT_EQ(Manager().GetCostFormatted(POWER, 2, "#,##0"), "120 coins");
    EXPECT_EQ(Manager().GetValueFormatted(POWER, 1), "x1.5");
    EXPECT_EQ(Manager().GetName(POWER), "Engine power");
    EXPECT_EQ(Manager().GetOrder(POWER), 2);
    EXPECT_FALSE(Manager().IsAtLevelCap(POWER));
    EXPECT_EQ(Manager().GetCostAdLocation(POWER), "upgrade_power");
    EXPECT_EQ(Manager().GetCantAffordVideoRewardTarget(POWER), 3);
    EXPECT_EQ(Manager().GetGamesPlayedThisBootForVideoReward(POWER), 2);
    EXPECT_TRUE(Manager().GetAdPersists(POWER));
    EXPECT_EQ(Manager().GetAttemptsWhilstAvailableBeforeUpgradeHint(POWER), 4);
    EXPECT_TRUE(Manager().GetFreeUpgradeAfterUpgrading(POWER));
    EXPECT_FALSE(Manager().Localised());
}

TEST_F(UpgradeManagerTest, ASavedLevelWinsOverTheDefaultLevel) {
    // The level has to be in the save before Register is called, because that is where the choice
    // between saved and default level is made. POWER takes 4 over its default of 1; FUEL has no
    // saved level and takes 2.
    Tamble::SetInt(LEVEL_KEY, 4, POWER);
    Manager().Register(POWER, PowerSettings(), 1);
    Manager().Register(FUEL, PowerSettings(), 2);
    EXPECT_EQ(Manager().GetLevel(POWER), 4);
    EXPECT_EQ(Manager().GetLevel(FUEL), 2);
    // Without a level argument the current one is used: 100 + 10 x 4 = 140.
    EXPECT_EQ(Manager().GetCost(POWER), 140);
}

TEST_F(UpgradeManagerTest, BuyingRaisesTheLevelSavesItAndTellsListenersAndAnalytics) {
    Manager().Register(POWER, PowerSettings(), 0);
    Manager().Register(FUEL, PowerSettings(), 0);
    std::vector<std::string> upgraded;
    // The listener reads the level inside the callback, so "@1" after the first purchase proves
    // that the level is raised before the event goes out. The token is declared after the vector
    // and is therefore destroyed first, while the captured vector still exists.
    Subscription token = UpgradeManager::UpgradeUpgraded.Subscribe([&](const std::string& name) {
        upgraded.push_back(name + "@" + std::to_string(Manager().GetLevel(name)));
    });

    Manager().Upgrade(POWER, false);
    // The second argument differs from the call before, yet the level, the event and the
    // progression record must come out the same way.
    Manager().Upgrade(POWER, true);
    Manager().Upgrade(FUEL, false);

    EXPECT_EQ(Manager().GetLevel(POWER), 2);
    EXPECT_EQ(Manager().GetCost(POWER), 120);
    EXPECT_EQ(upgraded, (std::vector<std::string>{"Upgrades.Power@1", "Upgrades.Power@2", "Upgrades.Fuel@1"}));
    // Progression records carry the name in lower case together with the level just reached, one
    // record per purchase.
    EXPECT_EQ(m_world.Progression(), (std::vector<toolkittest::ProgressionRecord>{
                                         {"upgrades.power", 1}, {"upgrades.power", 2}, {"upgrades.fuel", 1}}));
    EXPECT_EQ(Manager().GetLastUpgradeType(), FUEL);

    Tamble::Save();
    // Read back through a reload, so the check covers what Save wrote and not just the values in
    // memory. Note the argument order: here the name comes before the default, while the static
    // Tamble::GetInt takes the default first.
    EXPECT_EQ(m_world.Reload()->GetInt(LEVEL_KEY, POWER, 0), 2);
    EXPECT_EQ(m_world.Reload()->GetInt(LEVEL_KEY, FUEL, 0), 1);
}

TEST_F(UpgradeManagerTest, TheLastUpgradeIsForgottenOnlyForItsOwnName) {
    Manager().Register(POWER, PowerSettings(), 0);
    EXPECT_EQ(Manager().GetLastUpgradeType(), "");
    Manager().Upgrade(POWER, false);
    // Another upgrade's name must leave the remembered one in place; only the matching call below
    // clears it.
    Manager().LastUpgradePurchasedForVideo(FUEL);
    EXPECT_EQ(Manager().GetLastUpgradeType(), POWER);
    Manager().LastUpgradePurchasedForVideo(POWER);
    EXPECT_EQ(Manager().GetLastUpgradeType(), "");
}

// After eight purchases the number and the text disagree on purpose: GetValue stops at level 5
// with 1 + 0.5 x 5 = 3.5, while the text uses level 8, 1 + 0.5 x 8 = 5, and the cost also follows
// level 8, 100 + 80 = 180. IsAtLevelCap stays false, so buying can go on.
TEST_F(UpgradeManagerTest, AnInternalCapFreezesTheValueButNotTheLevelOrItsText) {
    Manager().Register(POWER, Capped(true, 5), 0);
    BuyLevels(POWER, 8);
    EXPECT_EQ(Manager().GetLevel(POWER), 8);
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER), Manager().GetValue(POWER, 5));
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER), 3.5f);
    EXPECT_FALSE(Manager().IsAtLevelCap(POWER));
    EXPECT_EQ(Manager().GetValueFormatted(POWER), "x5");
    EXPECT_EQ(Manager().GetCost(POWER), 180) << "costs keep growing";
}

TEST_F(UpgradeManagerTest, AVisibleCapIsReachedAtItsLevel) {
    Manager().Register(POWER, Capped(false, 5), 0);
    // Stops one short of the cap, so the single purchase that follows shows the switch happening
    // exactly at level 5.
    BuyLevels(POWER, 4);
    EXPECT_FALSE(Manager().IsAtLevelCap(POWER));
    BuyLevels(POWER, 1);
    EXPECT_TRUE(Manager().IsAtLevelCap(POWER));
    // Level 8 is asked for without being bought: 1 + 0.5 x 8 = 5, not the 3.5 of level 5.
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER, 8), 5.0f) << "a visible cap does not freeze values";
}

TEST_F(UpgradeManagerTest, AnUpdateReplacesTheDefinitionAndKeepsTheLevel) {
    Manager().Register(POWER, PowerSettings(), 0);
    Manager().Register(FUEL, PowerSettings(), 0);
    BuyLevels(POWER, 3);

    // A fresh settings object with its own cost, so editing it cannot reach FUEL's definition
    // through a shared pointer.
    UpgradeSettings cheaper = PowerSettings();
    cheaper.cost->initialValue = 10;
    cheaper.cost->increaseValue = 1.0f;
    cheaper.upgradeName = "Power";
    Manager().UpdateUpgrade(POWER, cheaper);

    EXPECT_EQ(Manager().GetLevel(POWER), 3);
    // The new curve is applied to the level that was kept: 10 + 1 x 3 = 13.
    EXPECT_EQ(Manager().GetCost(POWER), 13);
    EXPECT_EQ(Manager().GetName(POWER), "Power");
    EXPECT_EQ(Manager().GetCost(FUEL), 100) << "the other upgrade keeps its definition";
}

// Settings without a cap have none; groups and texts they leave out keep
// the defaults instead of breaking the registry.
TEST_F(UpgradeManagerTest, MissingSettingsGroupsAndTextsKeepTheirDefaults) {
    // Nothing is filled in: no cost, value or cap group and no texts. Register has to cope with
    // each gap by itself.
    UpgradeSettings bare;
    Manager().Register(POWER, bare, 0);
    EXPECT_EQ(Manager().GetCost(POWER, 7), 0);
    EXPECT_FLOAT_EQ(Manager().GetValue(POWER, 7), 0.0f);
    EXPECT_FALSE(Manager().IsAtLevelCap(POWER));
    EXPECT_EQ(Manager().GetName(POWER), "override me");
    EXPECT_EQ(Manager().GetCostFormatted(POWER, 0, "#,##0"), "$0");
    // -1 is the default for the ad target, the hint attempts and the order, which keeps "not set"
    // apart from a real 0.
    EXPECT_EQ(Manager().GetCantAffordVideoRewardTarget(POWER), -1);
    EXPECT_EQ(Manager().GetAttemptsWhilstAvailableBeforeUpgradeHint(POWER), -1);
    EXPECT_EQ(Manager().GetOrder(POWER), -1);

    // Enough purchases to show that the lack of cap settings means no limit at all, not a limit of
    // some default level.
    BuyLevels(POWER, 1000);
    EXPECT_FALSE(Manager().IsAtLevelCap(POWER));
}

TEST_F(UpgradeManagerTest, ANameRegisteredTwiceKeepsItsFirstRegistration) {
    Manager().Register(POWER, PowerSettings(), 0);
    UpgradeSettings other = PowerSettings();
    other.cost->initialValue = 5;
    // Both the cost and the level differ from the first registration, so the 100 and the 0 checked
    // below show that neither was overwritten.
    EXPECT_THROW(Manager().Register(POWER, other, 3), DuplicateUpgradeError);
    // Offline earnings upgrades share the same set of names, so this way of registering must
    // refuse the duplicate as well.
    EXPECT_THROW(Manager().RegisterOfflineEarnings(POWER, other, nullptr, 3), DuplicateUpgradeError);
    EXPECT_EQ(Manager().GetCost(POWER), 100);
    EXPECT_EQ(Manager().GetLevel(POWER), 0);

    // A failed registration that had left something behind could shift the entries after it.
    // Buying FUEL must raise FUEL's level and leave POWER at 0.
    Manager().Register(FUEL, PowerSettings(), 0);
    Manager().Upgrade(FUEL, false);
    EXPECT_EQ(Manager().GetLevel(FUEL), 1) << "the failed registration took no index";
    EXPECT_EQ(Manager().GetLevel(POWER), 0);
}

TEST_F(UpgradeManagerTest, EveryOperationOnAnUnknownNameThrowsAndChangesNothing) {
    Manager().Register(POWER, PowerSettings(), 0);
    int told = 0;
    Subscription token = UpgradeManager::UpgradeUpgraded.Subscribe([&told](const std::string&) { ++told; });
    const std::string unknown = "Upgrades.Speed";
    // Wrapping each call in a function lets one loop check them all and name the one that fails.
    // The last entry uses a registered name in lower case, the form analytics uses, to show that
    // lookup is case-sensitive.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"GetLevel", [&] { (void)Manager().GetLevel(unknown); }},
        {"GetCost", [&] { (void)Manager().GetCost(unknown, 1); }},
        {"GetValue", [&] { (void)Manager().GetValue(unknown, 1); }},
        {"GetCostFormatted", [&] { (void)Manager().GetCostFormatted(unknown, 1, "#,##0"); }},
        {"GetValueFormatted", [&] { (void)Manager().GetValueFormatted(unknown, 1); }},
        {"GetName", [&] { (void)Manager().GetName(unknown); }},
        {"GetOrder", [&] { (void)Manager().GetOrder(unknown); }},
        {"IsAtLevelCap", [&] { (void)Manager().IsAtLevelCap(unknown); }},
        {"GetCostAdLocation", [&] { (void)Manager().GetCostAdLocation(unknown); }},
        {"GetGamesPlayedThisBootForVideoReward",
         [&] { (void)Manager().GetGamesPlayedThisBootForVideoReward(unknown); }},
        {"GetCantAffordVideoRewardTarget", [&] { (void)Manager().GetCantAffordVideoRewardTarget(unknown); }},
        {"GetAdPersists", [&] { (void)Manager().GetAdPersists(unknown); }},
        {"GetAttemptsWhilstAvailableBeforeUpgradeHint",
         [&] { (void)Manager().GetAttemptsWhilstAvailableBeforeUpgradeHint(unknown); }},
        {"GetFreeUpgradeAfterUpgrading", [&] { (void)Manager().GetFreeUpgradeAfterUpgrading(unknown); }},
        {"UpdateUpgrade", [&] { Manager().UpdateUpgrade(unknown, PowerSettings()); }},
        {"Upgrade", [&] { Manager().Upgrade(unknown, false); }},
        {"a name differing in case", [&] { (void)Manager().GetLevel("upgrades.power"); }},
    };
    for (const auto& [operation, call] : operations) EXPECT_THROW(call(), UnknownUpgradeError) << operation;

    // Upgrade has to reject the name before doing anything else: no event, no progression record,
    // no remembered type and no saved level.
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(m_world.Progression().empty());
    EXPECT_EQ(Manager().GetLastUpgradeType(), "");
    // The default of -7 cannot be mistaken for a level, so getting it back means there is no
    // entry; a default of 0 could hide a saved 0.
    EXPECT_EQ(Tamble::GetInt(LEVEL_KEY, -7, unknown), -7) << "nothing saved for the unknown name";
}

TEST_F(UpgradeManagerTest, LocalisedNamesAndFormatsAreLocalisationKeys) {
    // The text lookup needs the content registered first, then an initialised text manager handed
    // to Brolvane. Only after that can the manager turn keys into texts.
    RegisterContent();
    auto textManager = std::make_shared<TBLocalisation::Localisation::TextManager>();
    textManager->Initialise();
    TBCore::Brolvane::InitialiseLocalisationBrolvane(textManager);

    UpgradeSettings settings = PowerSettings();
    settings.upgradeName = POWER;
    settings.costFormat = "Generic.Level";
    settings.cost->initialValue = 1234;
    Manager().Register(POWER, settings, 0);
    // Comes after Register, so the keys must be resolved when a text is read and not when the
    // upgrade is registered.
    Manager().Configure(true);

    EXPECT_TRUE(Manager().Localised());
    EXPECT_EQ(Manager().GetName(POWER), "Power");
    // The key is swapped for its text first and the formatted cost is put in afterwards: 1234
    // becomes "1,234" inside the localised format.
    EXPECT_EQ(Manager().GetCostFormatted(POWER, 0, "#,##0"), "Level 1,234");
}

}  // namespace
